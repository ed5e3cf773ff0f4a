/*
 * Tests a numeric edit in the Brazilian and C locales: reading a number from text, formatting a
 * value, the effect of keys, entering the edit, and leaving it with a value out of range. Reading
 * goes through a static function and formatting uses an edit that is never shown; the other tests
 * send key and mouse events to a window with a second control. The default locale is shared by the
 * process, so it returns to Brazilian before each data row, and rows that need another set it
 * before the edit is built.
 */
#include "forms/TNumEdit.h"
#include "forms/CapturaBipes.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);

// A window with the edit and a control to leave it for.
struct Janela
{
    Janela()
    {
        auto *disposicao = new QVBoxLayout(&janela);
        // Tab order follows creation order: Tab goes from edit to outro and wraps round from outro
        // to edit. The entry and exit tests depend on this.
        edit = new TNumEdit(&janela);
        outro = new QLineEdit(&janela);
        disposicao->addWidget(edit);
        disposicao->addWidget(outro);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }
    QWidget janela;
    TNumEdit *edit;
    QLineEdit *outro;
};

} // namespace

class TstNumEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each row of a table too, so a row that chose the C locale does not pass it on to
    // the next.
    void init() { QLocale::setDefault(brasil); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void valorDoTexto_data();
    void valorDoTexto();
    void textoFixoEExibicao_data();
    void textoFixoEExibicao();
    void teclas_data();
    void teclas();
    void entrarReescreveESelecionaTudo_data();
    void entrarReescreveESelecionaTudo();
    void saidaVerificaFaixa_data();
    void saidaVerificaFaixa();
};

void TstNumEdit::valorDoTexto_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");

    QTest::newRow("milhar e vírgula") << brasil << "1.234,50" << 1234.5;
    QTest::newRow("milhar e ponto em C") << QLocale::c() << "1,234.50" << 1234.5;
    QTest::newRow("negativo") << brasil << "-25" << -25.0;
    // The second comma is dropped and its digits kept: 12,3,4 reads as 12,34.
    QTest::newRow("só o primeiro separador") << brasil << "12,3,4" << 12.34;
    QTest::newRow("outros caracteres ignorados") << brasil << "R$ 1a2" << 12.0;
    QTest::newRow("menos fora do início") << brasil << "5-" << 5.0;
    QTest::newRow("vazio") << brasil << "" << 0.0;
    QTest::newRow("só o sinal") << brasil << "-" << 0.0;
    QTest::newRow("zero negativo") << brasil << "-0,00" << 0.0;
    QTest::newRow("separador no fim") << brasil << "7," << 7.0;
}

void TstNumEdit::valorDoTexto()
{
    QFETCH(QLocale, local);
    QFETCH(QString, texto);
    QFETCH(double, valor);

    const double lido = TNumEdit::ValorDoTexto(texto, local);
    QCOMPARE(lido, valor);
    // QCOMPARE takes -0.0 and 0.0 as equal, so the sign bit is checked apart: "-0,00" must give a
    // plain zero, and -0.0 would otherwise pass.
    QVERIFY(!std::signbit(lido) || valor < 0);
}

void TstNumEdit::textoFixoEExibicao_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<bool>("separadores");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("exibicao");

    // The text has no thousands separators even when they are turned on; they appear only in the
    // display form.
    QTest::newRow("vírgula decimal") << brasil << 1234.5 << 2 << true << "1234,50" << "1.234,50";
    QTest::newRow("sem separadores") << brasil << 1234.5 << 2 << false << "1234,50" << "1234,50";
    QTest::newRow("ponto decimal") << QLocale::c() << 1234567.891 << 2 << true << "1234567.89" << "1,234,567.89";
    QTest::newRow("sem decimais") << brasil << -25.0 << 0 << true << "-25" << "-25";
    QTest::newRow("arredonda") << brasil << 0.125 << 1 << true << "0,1" << "0,1";
}

void TstNumEdit::textoFixoEExibicao()
{
    QFETCH(QLocale, local);
    QFETCH(double, valor);
    QFETCH(int, decimais);
    QFETCH(bool, separadores);
    QFETCH(QString, texto);
    QFETCH(QString, exibicao);

    QLocale::setDefault(local);
    TNumEdit edit;
    edit.SetDecimals(decimais);
    edit.SetShowSeparator(separadores);
    edit.SetValue(valor);

    QCOMPARE(edit.text(), texto);
    QCOMPARE(edit.TextoExibicao(), exibicao);
}

void TstNumEdit::teclas_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor"); // -1: all selected
    QTest::addColumn<QString>("digitado"); // "⇤" Home, "←" Left, "⌦" Delete, anything else typed
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<int>("cursorFinal");
    QTest::addColumn<int>("bipes");

    QTest::newRow("sem decimais recusa vírgula") << brasil << 0 << "12" << 2 << "," << "12" << 2 << 1;
    QTest::newRow("sem decimais recusa ponto") << brasil << 0 << "12" << 2 << "." << "12" << 2 << 1;
    // Caret positions count the sign: from 1 in "25" to 2 in "-25" the caret still stands between
    // the 2 and the 5.
    QTest::newRow("menos torna negativo, cursor no mesmo dígito") << brasil << 0 << "25" << 1 << "-" << "-25" << 2 << 0;
    QTest::newRow("menos torna positivo") << brasil << 0 << "-25" << 2 << "-" << "25" << 1 << 0;
    QTest::newRow("menos no zero nada muda") << brasil << 2 << "0,00" << 1 << "-" << "0,00" << 1 << 0;
    QTest::newRow("menos com tudo selecionado é digitado") << brasil << 2 << "25" << -1 << "-" << "-" << 1 << 0;
    QTest::newRow("nada antes do sinal") << brasil << 2 << "-25" << 0 << "1" << "-25" << 0 << 1;
    QTest::newRow("ponto vira vírgula") << brasil << 2 << "12" << 2 << "." << "12," << 3 << 0;
    QTest::newRow("vírgula vira ponto em C") << QLocale::c() << 2 << "12" << 2 << "," << "12." << 3 << 0;
    QTest::newRow("separador existente só move o cursor") << brasil << 2 << "12,34" << 1 << "," << "12,34" << 3 << 0;
    // A separator typed after the 2 turns 345 into decimals; only two fit, so the 5 is cut and
    // "12,34" remains.
    QTest::newRow("separador corta decimais a mais") << brasil << 2 << "12345" << 2 << "," << "12,34" << 3 << 0;
    QTest::newRow("separador com tudo selecionado") << brasil << 2 << "12,34" << -1 << "," << "," << 1 << 0;
    // With both decimals taken, a digit typed at the end has nowhere to go and beeps, but one
    // typed right after the comma pushes the last off: 5 before 34 gives 53 and the 4 is lost.
    QTest::newRow("decimais completos, fim recusa") << brasil << 2 << "12,34" << 5 << "5" << "12,34" << 5 << 1;
    QTest::newRow("decimais completos, meio empurra") << brasil << 2 << "12,34" << 3 << "5" << "12,53" << 4 << 0;
    QTest::newRow("parte inteira livre") << brasil << 2 << "12,34" << 2 << "5" << "125,34" << 3 << 0;
    QTest::newRow("retrocesso nos decimais") << brasil << 2 << "12,34" << 5 << "\b" << "12,3" << 4 << 0;
    QTest::newRow("letra recusada") << brasil << 2 << "12" << 2 << "a" << "12" << 2 << 1;
    QTest::newRow("negativo digitado do zero") << brasil << 2 << "" << 0 << "-7,5" << "-7,5" << 4 << 0;
    // "-" over the whole text, then the caret before it: nothing goes in front of the sign
    QTest::newRow("menos sobre tudo, depois dígito") << brasil << 0 << "5" << -1 << "-3" << "-3" << 2 << 0;
    QTest::newRow("menos sobre tudo, Home, dígito") << brasil << 0 << "5" << -1 << "-⇤3" << "-" << 0 << 1;
    QTest::newRow("menos sobre tudo, seta, dígitos") << brasil << 2 << "5,00" << -1 << "-←35" << "-" << 0 << 2;
    QTest::newRow("menos sobre tudo, Home, vírgula") << brasil << 2 << "5" << -1 << "-⇤," << "-" << 0 << 1;
    QTest::newRow("Delete apaga o sinal") << brasil << 2 << "-25" << 0 << "⌦" << "25" << 0 << 0;
    QTest::newRow("Delete apaga o separador") << brasil << 2 << "1,5" << 1 << "⌦" << "15" << 1 << 0;
}

void TstNumEdit::teclas()
{
    QFETCH(QLocale, local);
    QFETCH(int, decimais);
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(QString, digitado);
    QFETCH(QString, resultado);
    QFETCH(int, cursorFinal);
    QFETCH(int, bipes);

    QLocale::setDefault(local);
    Janela j;
    j.edit->SetDecimals(decimais);
    j.edit->setFocus();
    // The text follows the focus because entering the edit can rewrite and select its contents,
    // and the caret comes last because setText moves it to the end.
    j.edit->setText(texto);
    if (cursor < 0)
        j.edit->selectAll();
    else
        j.edit->setCursorPosition(cursor);

    // Created after the set-up, so it counts only the beeps caused by the keys.
    CapturaBipes captura;
    // Each symbol for a key is a single QChar, so one pass over the string is enough. The "\b" in
    // the table goes through keyClicks, which sends it as Backspace.
    for (const QChar c : digitado) {
        if (c == u'⇤')
            QTest::keyClick(j.edit, Qt::Key_Home);
        else if (c == u'←')
            QTest::keyClick(j.edit, Qt::Key_Left);
        else if (c == u'⌦')
            QTest::keyClick(j.edit, Qt::Key_Delete);
        else
            QTest::keyClicks(j.edit, QString(c));
    }

    QCOMPARE(j.edit->text(), resultado);
    QCOMPARE(j.edit->cursorPosition(), cursorFinal);
    QCOMPARE(captura.bipes(), bipes);
}

void TstNumEdit::entrarReescreveESelecionaTudo_data()
{
    QTest::addColumn<bool>("peloMouse");

    QTest::newRow("Tab") << false;
    QTest::newRow("clique") << true;
}

void TstNumEdit::entrarReescreveESelecionaTudo()
{
    QFETCH(bool, peloMouse);

    Janela j;
    j.outro->setFocus();
    // Set while the focus is elsewhere; entering must read it as 1234.5 and write it back with two
    // decimals and no thousands dot.
    j.edit->setText(QStringLiteral("1.234,5"));

    // A click in a line edit normally places the caret and drops the selection, so the mouse row
    // shows that selecting all survives the press and release.
    if (peloMouse)
        QTest::mouseClick(j.edit, Qt::LeftButton, {}, QPoint(4, j.edit->height() / 2));
    else
        QTest::keyClick(j.outro, Qt::Key_Tab);

    QVERIFY(j.edit->hasFocus());
    QCOMPARE(j.edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(j.edit->selectedText(), j.edit->text());
}

void TstNumEdit::saidaVerificaFaixa_data()
{
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ouvinte");
    QTest::addColumn<bool>("fica");
    QTest::addColumn<int>("bipes");

    QTest::newRow("acima do máximo avisa") << 0.0 << 999.0 << "1000" << true << true << 0;
    // With nothing connected to OnOutOfRange the refusal would go unnoticed, so the edit beeps
    // instead.
    QTest::newRow("acima do máximo sem ouvinte bipa") << 0.0 << 999.0 << "1000" << false << true << 1;
    QTest::newRow("abaixo do mínimo") << 10.0 << 20.0 << "5" << true << true << 0;
    // The limits belong to the range: 999 with a maximum of 999 may leave.
    QTest::newRow("no limite sai") << 0.0 << 999.0 << "999" << true << false << 0;
    // Minimum and maximum both 0 mean no range, so 1000000 passes.
    QTest::newRow("sem faixa sai") << 0.0 << 0.0 << "1000000" << true << false << 0;
}

void TstNumEdit::saidaVerificaFaixa()
{
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(QString, texto);
    QFETCH(bool, ouvinte);
    QFETCH(bool, fica);
    QFETCH(int, bipes);

    Janela j;
    j.edit->SetMinValue(minimo);
    j.edit->SetMaxValue(maximo);
    // A QSignalSpy connects to the signal, so creating one is what gives the edit a listener; in
    // the rows without it the pointer stays null.
    std::unique_ptr<QSignalSpy> avisos;
    if (ouvinte)
        avisos = std::make_unique<QSignalSpy>(j.edit, &TNumEdit::OnOutOfRange);
    j.edit->setFocus();
    j.edit->setText(texto);

    CapturaBipes captura;
    QTest::keyClick(j.edit, Qt::Key_Tab);

    QCOMPARE(j.edit->hasFocus(), fica);
    QCOMPARE(j.outro->hasFocus(), !fica);
    QCOMPARE(captura.bipes(), bipes);
    if (avisos)
        QCOMPARE(avisos->count(), fica ? 1 : 0);
    if (fica)
        QCOMPARE(j.edit->selectedText(), j.edit->text());
}

QTEST_MAIN(TstNumEdit)
#include "tst_numedit.moc"
