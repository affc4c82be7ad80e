#pragma once

#include <QDialog>
#include <QStringList>

#include "viewer/conversion_settings.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace korvane::viewer {

// Edits one active codec list (from the codec table's captions) and the four conversion
// settings both sides share. The window reads the results after "&OK".
class T_frmCharacterEncoding : public QDialog {
    Q_OBJECT
public:
    T_frmCharacterEncoding(QWidget* owner, TCodecErrorAction decodingAction, TCodecErrorAction encodingAction,
                           char decodingReplacement, char encodingReplacement);

    void setActiveCaptions(const QStringList& captions);
    QStringList activeCaptions() const;
    // The settings as the controls stood when "&OK" was pressed (as given before that).
    const ConversionSettings& settings() const { return settings_; }

    void act_add_one();
    void act_remove_one();
    void act_remove_all();
    void act_set_advanced_property();
    void act_get_advanced_property();

private:
    QWidget* createListPage();
    QWidget* createExpertPage();
    void btnOKClick();

    ConversionSettings settings_;
    QTabWidget* pages_ = nullptr;
    QListWidget* lb_available_ = nullptr;
    QListWidget* lb_active_ = nullptr;
    QButtonGroup* encodingChoices_ = nullptr;
    QButtonGroup* decodingChoices_ = nullptr;
    QLineEdit* en_char_ = nullptr;
    QLineEdit* de_char_ = nullptr;
};

// The replacement character an edit's text gives: its first character, "?" when empty or
// not an 8-bit character.
char replacementCharacterOf(const QString& text);

}  // namespace korvane::viewer
