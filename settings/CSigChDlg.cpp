/*
 * Builds the channel detail dialog and moves one channel's values between the site record in
 * memory, a form and the controls. LoadChannel fills the form and a second copy of it from the
 * record, DoDataExchange copies between the form and the controls, and StoreChannel writes the
 * form back through ModifySite. The caller sets the channel number, then calls LoadChannel and
 * OnInitDialog before running the dialog. OK only checks the entries and leaves the storing to the
 * caller, whereas a step to another channel stores the one it leaves at once.
 */
#include "settings/CSigChDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"

namespace settings {
namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A combo box without a current item reports -1. The form then keeps the index it already had:
// with 2 kept and -1 reported the result is 2, so an unset list never puts -1 into the form.
int ComboIndex(const QComboBox* box, int kept) { return box->currentIndex() >= 0 ? box->currentIndex() : kept; }

}  // namespace

void ShowRefusal(QWidget* dialog, const Refusal& refusal) {
    platform::Ui().ShowMessage(refusal.message, platform::MsgIcon::Warning);
    // The refusal names its control by id, so the code that checks a form needs no widget
    // pointers. If the dialog has no such control, the message alone is shown; a combo box gets
    // the focus but has no text to select.
    if (QWidget* w = platform::FindControl(dialog, refusal.control)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}

CSigChDlg::CSigChDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("チャンネルの詳細設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // The metrics are taken after setFont because every position below is given in dialog units
    // and scaled by them. Measured on another font, the layout would not fit its texts.
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(286), dy(153));

    auto label = [&](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(dx(x), dy(y + 2), dx(w), dy(10));
    };
    // The field starts three units after its label, at x + labelWidth + 3. With the default width
    // a label at 7 puts its field at 62; the wider input label at 92 with width 68 puts its field
    // at 163.
    auto edit = [&](int id, const char* text, int x, int y, int w, int maxChars, int labelWidth = 52) {
        label(text, x, y, labelWidth);
        auto* e = new QLineEdit(this);
        platform::SetControlId(e, id);
        e->setMaxLength(maxChars);
        e->setGeometry(dx(x + labelWidth + 3), dy(y), dx(w), dy(12));
        return e;
    };
    auto combo = [&](int id, const char* text, int x, int y, int w, const std::vector<std::string>& items) {
        label(text, x, y, 52);
        auto* c = new QComboBox(this);
        platform::SetControlId(c, id);
        for (const std::string& s : items) c->addItem(Q(s));
        c->setGeometry(dx(x + 55), dy(y), dx(w), dy(13));
        return c;
    };
    auto button = [&](int id, const char* text, int x) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        platform::SetControlId(b, id);
        b->setGeometry(dx(x), dy(133), dx(50), dy(14));
        return b;
    };

    number_ = edit(1025, "チャンネル番号", 7, 7, 24, 2);
    number_->setReadOnly(true);
    // Room for any stored value, so a damaged one is shown whole and refused, never cut.
    input_ = edit(1027, "- 接続先チャンネル", 92, 7, 24, 6, 68);
    name_ = edit(1013, "要素名", 7, 25, 62, 8);
    coefA_ = edit(1014, "係数ａ", 7, 43, 62, 32);
    coefB_ = edit(1015, "係数b", 7, 61, 62, 32);
    format_ = combo(1016, "出力形式", 7, 79, 62, FormatItems());
    unit_ = edit(1017, "単位", 7, 97, 40, 5);
    measMode_ = combo(1026, "測定モード", 7, 115, 62, MeasModeItems());
    scaleMax_ = edit(1018, "最大値", 150, 25, 50, 8);
    scaleMin_ = edit(1019, "最小値", 150, 43, 50, 8);
    convKind_ = combo(1020, "変換モード", 150, 61, 75, ConvKindItems());
    upper_ = edit(1021, "上限値", 150, 79, 62, kLimitTextMax + 8);
    lower_ = edit(1022, "下限値", 150, 97, 62, kLimitTextMax + 8);
    dayConv_ = combo(1028, "ＫＰ変換処理", 150, 115, 75, DayConvItems());

    auto* prev = button(1024, "前へ(&B)", 7);
    auto* next = button(1023, "次へ(&N)", 60);
    auto* ok = button(1, "OK", 175);
    ok->setDefault(true);
    auto* cancel = button(2, "ｷｬﾝｾﾙ", 229);
    connect(prev, &QPushButton::clicked, this, &CSigChDlg::OnPrevChannel);
    connect(next, &QPushButton::clicked, this, &CSigChDlg::OnNextChannel);
    connect(ok, &QPushButton::clicked, this, &CSigChDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSigChDlg::LoadChannel() {
    // Reads by the channel member, so that must be set first. The second copy stays as loaded
    // while form_ takes the user's entries, and StoreChannelForm is given both.
    form_ = LoadChannelForm(CurrentSite()->record, channel);
    shown_ = form_;
}

bool CSigChDlg::StoreChannel(Refusal& refusal) {
    bool stored = false;
    // The result leaves the lambda through the captured variable. It starts as false, so the
    // channel counts as stored only when StoreChannelForm has said so.
    ModifySite([&](SiteRecord& rec) { stored = StoreChannelForm(form_, shown_, rec, refusal); });
    return stored;
}

void CSigChDlg::OnInitDialog() {
    // Whether the measuring mode can be changed depends on the channel, so Step has to set this
    // again after each move.
    measMode_->setEnabled(MeasModeEditable(channel));
    DoDataExchange(false);
}

// With save set, the controls are read into the form without any check; TakeControls does the
// checking afterwards. Without it, the form is written to the controls. The channel number is
// shown only and not read back.
void CSigChDlg::DoDataExchange(bool save) {
    if (save) {
        form_.input = input_->text().toStdString();
        form_.name = name_->text().toStdString();
        form_.coefA = coefA_->text().toStdString();
        form_.coefB = coefB_->text().toStdString();
        form_.formatIndex = ComboIndex(format_, form_.formatIndex);
        form_.unit = unit_->text().toStdString();
        form_.scaleMax = scaleMax_->text().toStdString();
        form_.scaleMin = scaleMin_->text().toStdString();
        form_.convIndex = ComboIndex(convKind_, form_.convIndex);
        form_.upperLimit = upper_->text().toStdString();
        form_.lowerLimit = lower_->text().toStdString();
        form_.measMode = ComboIndex(measMode_, form_.measMode);
        form_.dayConv = ComboIndex(dayConv_, form_.dayConv);
        return;
    }
    number_->setText(QString::number(form_.channel));
    input_->setText(Q(form_.input));
    name_->setText(Q(form_.name));
    coefA_->setText(Q(form_.coefA));
    coefB_->setText(Q(form_.coefB));
    format_->setCurrentIndex(form_.formatIndex);
    unit_->setText(Q(form_.unit));
    scaleMax_->setText(Q(form_.scaleMax));
    scaleMin_->setText(Q(form_.scaleMin));
    convKind_->setCurrentIndex(form_.convIndex);
    upper_->setText(Q(form_.upperLimit));
    lower_->setText(Q(form_.lowerLimit));
    measMode_->setCurrentIndex(form_.measMode);
    dayConv_->setCurrentIndex(form_.dayConv);
}

bool CSigChDlg::TakeControls() {
    DoDataExchange(true);
    Refusal refusal;
    // The entries are tried on a copy of the record, so neither a refusal nor a success changes
    // the live one. After a refusal form_ already holds the typed values, while shown_ still holds
    // the loaded ones.
    SiteRecord probe = SiteCopy();
    if (StoreChannelForm(form_, shown_, probe, refusal)) return true;
    ShowRefusal(this, refusal);
    return false;
}

void CSigChDlg::accept() {
    // A refused entry keeps the dialog open. Nothing is stored here: CSiteSDlg::OnChannelDetail
    // calls StoreChannel once the dialog has ended with OK.
    if (TakeControls()) QDialog::accept();
}

void CSigChDlg::Step(int next) {
    // The order matters: the entries are checked and stored while form_ still belongs to the old
    // channel. LoadChannel then overwrites both copies of the form, so moving first would lose
    // what was typed. A refusal stays on the old channel.
    if (!TakeControls()) return;
    Refusal refusal;
    if (!StoreChannel(refusal)) return;
    channel = next;
    measMode_->setEnabled(MeasModeEditable(channel));
    LoadChannel();
    DoDataExchange(false);
    update();
}

void CSigChDlg::OnNextChannel() { Step(NextChannel(channel)); }
void CSigChDlg::OnPrevChannel() { Step(PrevChannel(channel)); }

}  // namespace settings
