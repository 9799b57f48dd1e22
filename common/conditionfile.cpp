#include "common/conditionfile.h"

#include <string>

#include "common/errorlog.h"
#include "platform/files.h"

namespace common {
namespace {

// A condition file is a few kilobytes; nothing past this is read.
constexpr std::size_t kMaxConditionBytes = std::size_t{1} << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The words of the text read as the formatted reads of a C stream would: white space before a
// number or a word is skipped; a number read stops at its first non-digit.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}

    // A 16-bit integer at the position; false (nothing but white space consumed) when there is
    // none there.
    bool Int(std::int16_t& out) {
        SkipSpace();
        std::size_t i = pos_;
        bool negative = false;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) negative = text_[i++] == '-';
        const std::size_t digits = i;
        long value = 0;
        while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
            value = value * 10 + (text_[i] - '0');
            if (value > 32768) value = 32769;  // out of range: stays out of range, never overflows
            ++i;
        }
        if (i == digits) return false;
        if (negative) value = -value;
        if (value < -32768 || value > 32767) return false;
        out = static_cast<std::int16_t>(value);
        pos_ = i;
        return true;
    }

    // The next word; false at the end of the text.
    bool Word(std::string_view& out) {
        SkipSpace();
        if (pos_ >= text_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        out = text_.substr(start, pos_ - start);
        return true;
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ReadValues(Words& w, std::int16_t* values, int n) {
    for (int i = 0; i < n; ++i)
        if (!w.Int(values[i])) return false;
    return true;
}

}  // namespace

ConditionFileShape ConditionFileFor(std::string_view name) {
    for (const ConditionFileShape& s : {kDailyConditions, kDailyExtraConditions, kMonthlyConditions,
                                       kMonthlyExtraConditions, kAnnualConditions, kAnnualExtraConditions,
                                       kGraphModeConditions})
        if (name == s.name) return s;
    return {"", 0};
}

short ParseConditionText(std::string_view text, std::string_view siteCode, std::int16_t* values, int n) {
    // A text holds no NUL; a stray one ends it, as it ends the stream's words.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    Words w(text);
    if (!ReadValues(w, values, n)) return -1;
    std::string_view key;
    while (w.Word(key)) {
        if (key.starts_with(siteCode)) {
            if (!ReadValues(w, values, n)) return -1;
        } else {
            std::int16_t skipped = 0;
            for (int i = 0; i < n && w.Int(skipped); ++i) {
            }
        }
    }
    return 0;
}

short ReadConditionFile(std::string_view name, std::string_view siteCode, std::int16_t* values, int n) {
    std::string text;
    if (platform::ReadFilePrefix(ProgramPath(name), kMaxConditionBytes, text) != 0) return -1;
    return ParseConditionText(text, siteCode, values, n);
}

}  // namespace common
