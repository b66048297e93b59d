// The colour dialog: clsZQColorDialog shows a colour dialog centred on the
// screen, starting on an initial colour with 16 custom colours, and reports
// the outcome in its error record clsDlgError instead of raising errors.
// modZQCMDialog centres the next dialog window before it is seen.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

// The run-time error that clsDlgError::Raise raises.
struct Laufzeitfehler : std::runtime_error {
    Laufzeitfehler(int32_t number, QString source, QString description, QString help_file, int32_t help_context);
    int32_t Number;
    QString Source, Description, HelpFile;
    int32_t HelpContext;
};

class clsDlgError {
public:
    void Raise(int32_t lngNumber, const QString& strSource = {}, const QString& strDescription = {},
               const QString& strHelpFile = {}, int32_t lngHelpContext = 0);
    void Clear();

    void Source(const QString& wert) { m_Source = wert; }
    QString Source() const { return m_Source; }
    void LastDllError(int32_t wert) { m_LastDllError = wert; }
    int32_t LastDllError() const { return m_LastDllError; }
    void HelpFile(const QString& wert) { m_HelpFile = wert; }
    QString HelpFile() const { return m_HelpFile; }
    void HelpContext(int32_t wert) { m_HelpContext = wert; }
    int32_t HelpContext() const { return m_HelpContext; }
    void Description(const QString& wert) { m_Description = wert; }
    QString Description() const { return m_Description; }
    void Number(int32_t wert) { m_Number = wert; }
    int32_t Number() const { return m_Number; }

private:
    int32_t m_Number = 0;
    QString m_Description;
    int32_t m_HelpContext = 0;
    QString m_HelpFile;
    int32_t m_LastDllError = 0;
    QString m_Source;
};

// Flag bits of a colour choice.
constexpr uint32_t CC_RGBINIT = 1;          // start on the given colour
constexpr uint32_t CC_FULLOPEN = 2;         // custom-colour part shown at once
constexpr uint32_t CC_PREVENTFULLOPEN = 4;  // custom-colour part locked

// What the dialog is handed, and what it gives back when confirmed.
struct Farbwahl {
    int32_t farbe;                   // 0x00BBGGRR
    std::array<int32_t, 16> eigene;  // the custom colours
    uint32_t flags;
    QWidget* besitzer;  // may be none
};
// Not confirmed: fehler 0 when the user cancelled or closed it, else the dialog's error code.
struct Farbantwort {
    bool bestaetigt;
    int32_t fehler = 0;
};
using FarbdialogAnzeige = std::function<Farbantwort(Farbwahl& wahl)>;
// Replaces the real dialog, for tests; an empty function restores it.
void setze_farbdialog(FarbdialogAnzeige anzeige);

class clsZQColorDialog {
public:
    clsZQColorDialog();

    int32_t CancelError() const { return 32755; }
    void FullOpen(bool an);
    bool FullOpen() const { return (Flags & CC_FULLOPEN) != 0; }
    void PreventFullOpen(bool an);
    bool PreventFullOpen() const { return (Flags & CC_PREVENTFULLOPEN) != 0; }
    clsDlgError& DlgError() { return m_DlgError; }
    void Color(int32_t farbe) { m_Color = farbe; }
    int32_t Color() const { return m_Color; }
    // Clamps Index into 0..15 and writes the clamped index back.
    void UserColors(int16_t& Index, int32_t farbe);
    // Throws std::out_of_range for an index outside 0..15.
    int32_t UserColors(int16_t Index) const;
    // Shows the dialog and returns when it is closed; the outcome is in
    // Color, UserColors and DlgError().Number().
    void ShowColor(QWidget* hWnd = nullptr);

private:
    int32_t m_Color = 0;
    std::array<int32_t, 16> m_UserColors{};
    clsDlgError m_DlgError;
    uint32_t Flags = 0;
};

namespace modZQCMDialog {

// Puts up the centring for the next dialog window of the program; it takes
// itself down once it has moved that window. A new one replaces an old one.
void installiere_haken();
// The hook put up last: a running number, 0 until the first.
int32_t hDialogHook();
// Whether a hook is still waiting for its dialog window.
bool haken_aktiv();

}  // namespace modZQCMDialog
