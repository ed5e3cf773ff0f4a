#pragma once

// Paints what waits to be painted (layouts first) and dispatches nothing else: no key, click,
// reader frame, timer or window-system event runs inside. A step that input must not enter (a
// reading, a key's state, the confirmation, a notice coming up) still shows its progress.
void AtualizaTela();

// While one lives, AtualizaTela() leaves the painting to the step around it: a step run inside
// another (the next animal, inside the confirmation) does not paint a state the outer step
// replaces before it ends, which paints once.
class AtualizacaoAdiada
{
public:
    AtualizacaoAdiada();
    ~AtualizacaoAdiada();
    AtualizacaoAdiada(const AtualizacaoAdiada &) = delete;
    AtualizacaoAdiada &operator=(const AtualizacaoAdiada &) = delete;
};
