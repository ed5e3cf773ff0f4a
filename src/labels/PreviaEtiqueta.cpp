/*
 * Turns the last label sent into something the printer dialog can show: an image for ZPL, plain
 * text otherwise. PreviaUltimaEtiqueta gathers the label and its layout's graphics, then
 * MontaPreviaEtiqueta chooses the form, renders, stacks the labels and runs the layout check on
 * each. Problems met on the way are collected as warnings in the result, so a preview is still
 * returned when the resolution is unknown or the graphics cannot be read.
 */
#include "labels/PreviaEtiqueta.h"

#include "database/Excecao.h"
#include "labels/SaidaPorta.h"
#include "labels/verificacao/LayoutVerificacao.h"
#include "labels/zpl/RenderizadorZpl.h"

#include <QPainter>

namespace {

// The labels of one print stacked top to bottom, a grey gap between them as between the labels
// on the liner.
QImage empilha(const QList<EtiquetaZpl> &etiquetas)
{
    // The list must not be empty, since first() is used here and below; MontaPreviaEtiqueta
    // returns earlier when nothing was drawn.
    if (etiquetas.size() == 1)
        return etiquetas.first().imagem;
    constexpr int vao = 16;
    int largura = 0;
    // Starts one gap below zero because the loop adds a gap per label, while only the spaces
    // between labels count. Heights 100 and 50 give -16 + 116 + 66 = 166, which is 100 + 16 + 50.
    int altura = -vao;
    for (const EtiquetaZpl &e : etiquetas) {
        largura = qMax(largura, e.imagem.width());
        altura += e.imagem.height() + vao;
    }
    QImage folha(largura, altura, QImage::Format_RGB32);
    folha.setDotsPerMeterX(etiquetas.first().imagem.dotsPerMeterX());
    folha.setDotsPerMeterY(etiquetas.first().imagem.dotsPerMeterY());
    folha.fill(QColor(200, 200, 200));
    QPainter p(&folha);
    int y = 0;
    for (const EtiquetaZpl &e : etiquetas) {
        p.drawImage(0, y, e.imagem);
        y += e.imagem.height() + vao;
    }
    return folha;
}

} // namespace

PreviaEtiqueta MontaPreviaEtiqueta(const std::optional<EtiquetaEnviada> &etiqueta, const QList<QByteArray> &graficos)
{
    PreviaEtiqueta previa;
    // With no label the default result goes back, its tipo still Nenhuma.
    if (!etiqueta)
        return previa;
    previa.porta = etiqueta->porta;
    if (etiqueta->formato == EtiquetaEnviada::Formato::LarguraFixa) {
        previa.tipo = PreviaEtiqueta::Tipo::Texto;
        previa.texto = TextoDeAnsi(etiqueta->dados);
        return previa;
    }
    previa.dpi = RenderizadorZpl::dpiDaResolucao(etiqueta->resolucao);
    if (previa.dpi == 0) {
        previa.dpi = 203;
        previa.avisos << QStringLiteral("Resolução da impressora desconhecida (%1): desenhada a 203 dpi").arg(etiqueta->resolucao);
    }
    RenderizadorZpl renderizador(previa.dpi);
    // The same renderer object takes the graphics and then the label, so the label can recall what
    // was loaded. The results of these calls are dropped, warnings included; only the label's own
    // are shown.
    for (const QByteArray &grf : graficos)
        renderizador.renderiza(grf);
    const ResultadoZpl resultado = renderizador.renderiza(etiqueta->dados);
    previa.avisos << resultado.avisos;
    // Data without a whole label is shown as text, decoded as UTF-8 rather than the ANSI page used
    // for fixed-width labels.
    if (resultado.etiquetas.isEmpty()) {
        previa.avisos << QStringLiteral("Nenhuma etiqueta completa (^XA ... ^XZ) nos dados enviados");
        previa.tipo = PreviaEtiqueta::Tipo::Texto;
        previa.texto = QString::fromUtf8(etiqueta->dados);
        return previa;
    }
    previa.tipo = PreviaEtiqueta::Tipo::Imagem;
    previa.imagem = empilha(resultado.etiquetas);
    for (const EtiquetaZpl &e : resultado.etiquetas)
        previa.verificacao << VerificaEtiqueta(e);
    previa.veredicto = ResumoVerificacao(previa.verificacao);
    return previa;
}

PreviaEtiqueta PreviaUltimaEtiqueta()
{
    const std::optional<EtiquetaEnviada> etiqueta = UltimaEtiquetaEnviada();
    QList<QByteArray> graficos;
    // Held aside until the preview exists, because MontaPreviaEtiqueta builds a fresh result with
    // its own warning list.
    QString erro;
    if (etiqueta && etiqueta->formato == EtiquetaEnviada::Formato::Zpl && etiqueta->idLayout > 0) {
        try {
            graficos = GraficosLayout(etiqueta->idLayout);
        } catch (const Excecao &e) {
            erro = e.mensagem();
        }
    }
    PreviaEtiqueta previa = MontaPreviaEtiqueta(etiqueta, graficos);
    if (!erro.isEmpty())
        previa.avisos << QStringLiteral("Gráficos do layout não lidos: %1").arg(erro);
    return previa;
}
