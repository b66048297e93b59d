/*
 * Implements a colour dialog object that holds a colour, 16 custom colours and flag bits. It shows
 * either Qt's QColorDialog or a replacement function set with setze_farbdialog, and it records a
 * cancel or a failure in its clsDlgError instead of throwing. Before the dialog is shown,
 * ShowColor installs an application-wide event filter that centres the first top-level QDialog on
 * the primary screen and then removes itself. clsDlgError keeps the fields of the last error, and
 * Raise both stores them and throws Laufzeitfehler.
 */
#include "widgets/farbdialog.h"

#include "widgets/farben.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>

// The message carried by std::runtime_error is the description converted to a std::string.
Laufzeitfehler::Laufzeitfehler(int32_t number, QString source, QString description, QString help_file,
                               int32_t help_context)
    : std::runtime_error(description.toStdString()), Number(number), Source(std::move(source)),
      Description(std::move(description)), HelpFile(std::move(help_file)), HelpContext(help_context)
{
}

// The fields are stored before the throw, so the record still holds them after the exception is
// caught.
void clsDlgError::Raise(int32_t lngNumber, const QString& strSource, const QString& strDescription,
                        const QString& strHelpFile, int32_t lngHelpContext)
{
    m_Number = lngNumber;
    m_Source = strSource;
    m_Description = strDescription;
    m_HelpFile = strHelpFile;
    m_HelpContext = lngHelpContext;
    throw Laufzeitfehler(lngNumber, strSource, strDescription, strHelpFile, lngHelpContext);
}

// Assigning a fresh object resets every field: the numbers become 0 and the strings become empty.
void clsDlgError::Clear()
{
    *this = clsDlgError();
}

// ---------------------------------------------------------------------------
// The dialog itself

namespace {

Farbantwort zeige_qt_farbdialog(Farbwahl& wahl)
{
    QColorDialog dialog(wahl.besitzer);
    dialog.setOption(QColorDialog::DontUseNativeDialog);  // the native one cannot be placed nor given custom colours
    dialog.setWindowTitle(QStringLiteral("Farbe"));
    // Custom colours in QColorDialog are static and shared by the whole application. Only as many
    // are copied as both sides can hold.
    const int anzahl = std::min<int>(QColorDialog::customCount(), int(wahl.eigene.size()));
    for (int i = 0; i < anzahl; ++i)
        QColorDialog::setCustomColor(i, als_qcolor(wahl.eigene[i]));
    // ShowColor always sets CC_RGBINIT, so the dialog opens on the stored colour.
    if (wahl.flags & CC_RGBINIT)
        dialog.setCurrentColor(als_qcolor(wahl.farbe));
    // This dialog always shows its custom-colour part: CC_FULLOPEN and
    // CC_PREVENTFULLOPEN have nothing to open or lock here.
    if (dialog.exec() != QDialog::Accepted)
        return {false, 0};
    // When the dialog is accepted, the colour and the custom colours are written back into wahl.
    // When it is cancelled, wahl stays as it was and fehler is 0.
    wahl.farbe = als_farbe(dialog.selectedColor());
    for (int i = 0; i < anzahl; ++i)
        wahl.eigene[i] = als_farbe(QColorDialog::customColor(i));
    return {true, 0};
}

FarbdialogAnzeige& anzeige()
{
    // This function-local static stays empty until setze_farbdialog is called, and while it is
    // empty the Qt dialog is used.
    static FarbdialogAnzeige a;
    return a;
}

}  // namespace

void setze_farbdialog(FarbdialogAnzeige a)
{
    anzeige() = std::move(a);
}

clsZQColorDialog::clsZQColorDialog()
{
    m_DlgError.Clear();
}

void clsZQColorDialog::FullOpen(bool an)
{
    Flags = an ? Flags | CC_FULLOPEN : Flags & ~CC_FULLOPEN;
}

void clsZQColorDialog::PreventFullOpen(bool an)
{
    Flags = an ? Flags | CC_PREVENTFULLOPEN : Flags & ~CC_PREVENTFULLOPEN;
}

void clsZQColorDialog::UserColors(int16_t& Index, int32_t farbe)
{
    // Index 20 becomes 15 and -3 becomes 0, and the caller's variable then reads that clamped
    // value.
    Index = std::clamp<int16_t>(Index, 0, 15);
    m_UserColors[Index] = farbe;
}

int32_t clsZQColorDialog::UserColors(int16_t Index) const
{
    if (Index < 0 || Index > 15)
        throw std::out_of_range("UserColors: index outside 0..15");
    return m_UserColors[Index];
}

void clsZQColorDialog::ShowColor(QWidget* hWnd)
{
    m_DlgError.Clear();
    // The dialog works on copies, so the members change only when it is confirmed.
    Farbwahl wahl{m_Color, m_UserColors, Flags | CC_RGBINIT, hWnd};
    // The hook has to be in place before the dialog is shown, or its Show event would pass unseen.
    modZQCMDialog::installiere_haken();
    const Farbantwort antwort = anzeige() ? anzeige()(wahl) : zeige_qt_farbdialog(wahl);
    if (antwort.bestaetigt) {
        m_Color = wahl.farbe;
        m_UserColors = wahl.eigene;
    } else {
        // A fehler of 0, meaning cancelled or closed, becomes CancelError() (32755); any other
        // code is recorded as it is.
        m_DlgError.Number(antwort.fehler == 0 ? CancelError() : antwort.fehler);
    }
}

// ---------------------------------------------------------------------------
// Centring

namespace modZQCMDialog {

namespace {

// Watches the program's windows for the first dialog to be shown. Its show
// event comes before the window system maps it, so the user never sees it
// anywhere else.
class Dialoghaken : public QObject {
public:
    bool eventFilter(QObject* objekt, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            DialogHookProc(objekt);
        // Returning false lets the event carry on to the window.
        return false;
    }

private:
    void DialogHookProc(QObject* objekt);
};

QPointer<Dialoghaken>& haken()
{
    static QPointer<Dialoghaken> h;
    return h;
}

int32_t& letzter_haken()
{
    static int32_t nummer = 0;
    return nummer;
}

void Dialoghaken::DialogHookProc(QObject* objekt)
{
    auto* dialog = qobject_cast<QDialog*>(objekt);
    // Widgets that are not dialogs, and dialogs that are not windows, are ignored, and the hook
    // keeps waiting for the next Show.
    if (!dialog || !dialog->isWindow())
        return;
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        const QRect schirm = bildschirm->geometry();
        const QSize fenster = dialog->frameGeometry().size();
        // For example, a screen 1920 pixels wide and a frame 500 pixels wide give x = 710.
        const int x = int(std::nearbyint((schirm.width() - fenster.width()) / 2.0));
        const int y = int(std::nearbyint((schirm.height() - fenster.height()) / 2.0));
        dialog->move(schirm.x() + x, schirm.y() + y);
    }
    qApp->removeEventFilter(this);
    // Deletion is deferred because this code is running inside the hook's own event filter.
    // Clearing the pointer makes haken_aktiv report false.
    deleteLater();
    haken().clear();
}

}  // namespace

void installiere_haken()
{
    // An earlier hook that is still waiting is removed and deleted at once, before the new one
    // replaces it.
    if (haken()) {
        qApp->removeEventFilter(haken());
        delete haken().data();
    }
    haken() = new Dialoghaken;
    qApp->installEventFilter(haken());
    // The counter goes up with each install, so hDialogHook identifies the latest hook.
    ++letzter_haken();
}

int32_t hDialogHook()
{
    return letzter_haken();
}

bool haken_aktiv()
{
    return !haken().isNull();
}

}  // namespace modZQCMDialog
