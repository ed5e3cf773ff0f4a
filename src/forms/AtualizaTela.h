#pragma once

// Paints what waits to be painted (layouts first) and dispatches nothing else: no key, click,
// reader frame, timer or window-system event runs inside. A step that input must not enter (a
// reading, a key's state, the confirmation, a notice coming up) still shows its progress.
void AtualizaTela();
