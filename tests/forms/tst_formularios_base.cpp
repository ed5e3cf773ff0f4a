/*
 * Checks the keyboard behaviour and the menu that the base forms give their descendants: Enter
 * moving on to the next control or grid column, the form seeing keys before the control does, and
 * Ctrl+F4 running the exit. Two derived forms override the handlers to record what reaches them,
 * and the tests compare those records with what the controls ended up holding. A form is shown and
 * made active before a test sends it keys, since focus needs an active window.
 */
#include "forms/TCF_Single_Form7.h"
#include "support/RespondeModal.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A form with the kinds of control Enter meets, in tab order, and key handlers of its own that
// record what the form previewed.
class FormDeCampos : public TCF_Global_Form7
{
public:
    // Qt chains focus in the order of creation, so reordering these lines changes where Enter
    // leads in the tests.
    FormDeCampos()
    {
        campo1 = novo<QLineEdit>(QStringLiteral("campo1"));
        texto = novo<QPlainTextEdit>(QStringLiteral("texto"));
        campo2 = novo<QLineEdit>(QStringLiteral("campo2"));
        grade = novo<QTableView>(QStringLiteral("grade"));
        modelo.setRowCount(2);
        modelo.setColumnCount(3);
        grade->setModel(&modelo);
    }

    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override
    {
        // The base handler runs first, so the key recorded is the one it left.
        TCF_Global_Form7::FormKeyDown(sender, key, shift);
        teclas << key;
    }

    void FormKeyPress(QObject *sender, QChar &key) override
    {
        // The base handler runs first and may set the key to null, as it does for an Enter used to
        // change control; a null key is not recorded. Then x is swallowed and y is replaced
        // through the reference, so the field ends up empty for x and with "Z" for y.
        TCF_Global_Form7::FormKeyPress(sender, key);
        if (!key.isNull())
            caracteres += key;
        if (key == u'x')
            key = QChar();
        else if (key == u'y')
            key = u'Z';
    }

    QLineEdit *campo1;
    QPlainTextEdit *texto;
    QLineEdit *campo2;
    QTableView *grade;
    QStandardItemModel modelo;
    QList<int> teclas;
    QString caracteres;

private:
    // The form, passed as parent, owns the control. The object name is what findChild() and the
    // test rows identify it by.
    template <class T> T *novo(const QString &nome)
    {
        auto *w = new T(this);
        w->setObjectName(nome);
        layout()->addWidget(w);
        return w;
    }
};

// These handlers do not call the base ones: the exit is only counted, so the form stays open, and
// the keys are only recorded.
class SaidaPropria : public TCF_Single_Form7
{
public:
    void B_SairClick(QObject *) override { ++saidas; }
    void FormKeyDown(QObject *, int &key, Qt::KeyboardModifiers) override { teclas << key; }
    int saidas = 0;
    QList<int> teclas;
};

void mostra(QWidget *form)
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

} // namespace

class TstFormulariosBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterPassaAoProximoControle_data();
    void enterPassaAoProximoControle();
    void enterNaGradeAvancaColuna_data();
    void enterNaGradeAvancaColuna();
    void formularioVeTeclasAntes_data();
    void formularioVeTeclasAntes();
    void ctrlF4ExecutaSaidaDoFormulario_data();
    void ctrlF4ExecutaSaidaDoFormulario();
    void formCreateDeixaSoSairNoMenu();
    void showModalVoltaAoSair();
};

void TstFormulariosBase::enterPassaAoProximoControle_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("destino");

    QTest::newRow("linha") << "campo1" << int(Qt::Key_Return) << "texto";
    QTest::newRow("Enter do teclado numérico") << "campo1" << int(Qt::Key_Enter) << "texto";
    QTest::newRow("texto de várias linhas") << "texto" << int(Qt::Key_Return) << "campo2";
}

void TstFormulariosBase::enterPassaAoProximoControle()
{
    QFETCH(QString, origem);
    QFETCH(int, tecla);
    QFETCH(QString, destino);

    FormDeCampos form;
    mostra(&form);
    // Shows whether the Enter got through to the line edit, which would then emit returnPressed.
    QSignalSpy enterNoCampo(form.campo1, &QLineEdit::returnPressed);
    auto *controle = form.findChild<QWidget *>(origem);
    controle->setFocus();
    QVERIFY(controle->hasFocus());

    QTest::keyClick(controle, Qt::Key(tecla));

    QCOMPARE(QApplication::focusWidget()->objectName(), destino);
    QCOMPARE(enterNoCampo.count(), 0);
    // An Enter that got through to the multi-line field would have left a line break here.
    QCOMPARE(form.texto->toPlainText(), QString());
    QCOMPARE(form.caracteres, QString()); // the base turned the Enter into nothing
}

void TstFormulariosBase::enterNaGradeAvancaColuna_data()
{
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("escondida");
    QTest::addColumn<int>("esperada");

    // An escondida of -1 hides no column. The move wraps from 2, the last of three columns, to 0,
    // and with column 1 hidden it goes from 0 straight to 2.
    QTest::newRow("para a direita") << 0 << -1 << 1;
    QTest::newRow("da última para a primeira") << 2 << -1 << 0;
    QTest::newRow("salta a escondida") << 0 << 1 << 2;
}

void TstFormulariosBase::enterNaGradeAvancaColuna()
{
    QFETCH(int, coluna);
    QFETCH(int, escondida);
    QFETCH(int, esperada);

    FormDeCampos form;
    if (escondida >= 0)
        form.grade->setColumnHidden(escondida, true);
    mostra(&form);
    form.grade->setFocus();
    form.grade->setCurrentIndex(form.modelo.index(1, coluna));

    QTest::keyClick(form.grade, Qt::Key_Return);

    // The row stays at 1 even when the column wraps, so Enter does not move down the grid.
    QCOMPARE(form.grade->currentIndex(), form.modelo.index(1, esperada));
    QVERIFY(form.grade->hasFocus());
    QCOMPARE(form.caracteres, QStringLiteral("\r")); // the key itself is left alone
}

void TstFormulariosBase::formularioVeTeclasAntes_data()
{
    QTest::addColumn<bool>("previa");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("textoDoCampo");
    QTest::addColumn<QString>("vistos");

    // Without Shift, keyClick() types a letter key in lower case, so Key_A arrives as "a".
    QTest::newRow("caractere passa") << true << int(Qt::Key_A) << "a" << "a";
    QTest::newRow("caractere engolido") << true << int(Qt::Key_X) << "" << "x";
    QTest::newRow("caractere trocado") << true << int(Qt::Key_Y) << "Z" << "y";
    // A function key carries no character, so it appears among the keys but not among the
    // characters.
    QTest::newRow("tecla de função que o campo recusa") << true << int(Qt::Key_F5) << "" << "";
    // Without the preview neither handler runs, so the x that would be swallowed stays in the
    // field.
    QTest::newRow("sem prévia") << false << int(Qt::Key_X) << "x" << "";
}

void TstFormulariosBase::formularioVeTeclasAntes()
{
    QFETCH(bool, previa);
    QFETCH(int, tecla);
    QFETCH(QString, textoDoCampo);
    QFETCH(QString, vistos);

    FormDeCampos form;
    form.SetKeyPreview(previa);
    mostra(&form);
    form.campo1->setFocus();

    QTest::keyClick(form.campo1, Qt::Key(tecla));

    QCOMPARE(form.campo1->text(), textoDoCampo);
    QCOMPARE(form.caracteres, vistos);
    // Once, even when the control hands the key on to its parents.
    QCOMPARE(form.teclas, previa ? QList<int>{tecla} : QList<int>{});
}

void TstFormulariosBase::ctrlF4ExecutaSaidaDoFormulario_data()
{
    QTest::addColumn<bool>("propria");
    QTest::addColumn<bool>("semAtalho");
    QTest::addColumn<int>("saidas");
    QTest::addColumn<bool>("aberto");

    // The expected count is that of the overriding exit, so it is 0 when the base form is the one
    // that closes.
    QTest::newRow("saída da base fecha") << false << false << 0 << false;
    QTest::newRow("saída substituída") << true << false << 1 << true;
    QTest::newRow("atalho limpo") << true << true << 0 << true;
}

void TstFormulariosBase::ctrlF4ExecutaSaidaDoFormulario()
{
    QFETCH(bool, propria);
    QFETCH(bool, semAtalho);
    QFETCH(int, saidas);
    QFETCH(bool, aberto);

    SaidaPropria derivado;
    TCF_Single_Form7 base;
    TCF_Single_Form7 &form = propria ? derivado : base;
    // With the shortcut of Sair1 cleared, Ctrl+F4 must do nothing: no exit is counted and the form
    // stays open.
    if (semAtalho)
        form.Sair1->setShortcut(QKeySequence());
    auto *campo = new QLineEdit(&form);
    form.layout()->addWidget(campo);
    mostra(&form);
    campo->setFocus();

    QTest::keyClick(campo, Qt::Key_F4, Qt::ControlModifier);

    QCOMPARE(derivado.saidas, saidas);
    QCOMPARE(form.isVisible(), aberto);
}

void TstFormulariosBase::formCreateDeixaSoSairNoMenu()
{
    SaidaPropria form;
    QStringList nomes, visiveis;
    for (const QAction *item : form.Main_PopupMenu->actions()) {
        nomes << item->objectName();
        // An action's visibility is a flag of its own, so it can be read without opening the menu.
        if (item->isVisible())
            visiveis << item->objectName();
    }
    QCOMPARE(nomes, (QStringList{"Localizar", "LimparFiltro", "N2", "Sair1"}));
    QCOMPARE(visiveis, (QStringList{"N2", "Sair1"}));
    QVERIFY(form.N2->isSeparator());
    QCOMPARE(form.Sair1->text(), QStringLiteral("&Sair"));

    // The hidden items' F9 and F10 reach the form's own key handler.
    mostra(&form);
    QTest::keyClick(&form, Qt::Key_F9);
    QTest::keyClick(&form, Qt::Key_F10);
    QCOMPARE(form.teclas, (QList<int>{Qt::Key_F9, Qt::Key_F10}));
}

void TstFormulariosBase::showModalVoltaAoSair()
{
    TCF_Single_Form7 form;
    // ShowModal() returns only once the form closes, so the click that closes it is arranged
    // beforehand.
    RespondeModal resposta([](QWidget *janela) {
        QTest::mouseClick(janela->findChild<QToolButton *>(QStringLiteral("B_Sair")), Qt::LeftButton);
    });

    QCOMPARE(form.ShowModal(), int(QDialog::Rejected));
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
}

QTEST_MAIN(TstFormulariosBase)
#include "tst_formularios_base.moc"
