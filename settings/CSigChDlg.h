#pragma once
// The channel detail dialog: one channel's definition, with stepping to the next and the
// previous channel. Each step stores the channel it leaves into the record in memory.

#include <QDialog>

#include "settings/sitedialogs.h"

class QComboBox;
class QLineEdit;

namespace settings {

class CSigChDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSigChDlg(QWidget* parent = nullptr);

    // The shown channel, 1..28.
    int channel = 1;

    // The shown channel's fields from / into the record in memory; StoreChannel checks them
    // first and stores nothing when one is refused.
    void LoadChannel();
    bool StoreChannel(Refusal& refusal);
    void OnInitDialog();
    void DoDataExchange(bool save);
    void accept() override;
    void OnNextChannel();
    void OnPrevChannel();

    const ChannelForm& form() const { return form_; }

private:
    // Takes the controls into the form and checks them; a refusal is shown and focused.
    bool TakeControls();
    void Step(int next);

    ChannelForm form_;
    ChannelForm shown_;
    QLineEdit* number_;
    QLineEdit* input_;
    QLineEdit* name_;
    QLineEdit* coefA_;
    QLineEdit* coefB_;
    QComboBox* format_;
    QLineEdit* unit_;
    QLineEdit* scaleMax_;
    QLineEdit* scaleMin_;
    QComboBox* convKind_;
    QLineEdit* upper_;
    QLineEdit* lower_;
    QComboBox* measMode_;
    QComboBox* dayConv_;
};

// Shows a refused entry's message and puts the focus on its control (the text selected).
void ShowRefusal(QWidget* dialog, const Refusal& refusal);

}  // namespace settings
