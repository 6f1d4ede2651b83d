/*
 * Runs a pocket calculator one key at a time. enter() offers a key to the number, operator and
 * function handlers in turn, and the first that returns true ends the search. Typed text collects
 * in inputtingNumber and the number to show in display0; an operator moves the operand into
 * midOperExpression, while runningResult keeps the value so far. Operands stay decimal text
 * between steps, so binary rounding does not creep in. A failed result sets calcStatus, which
 * blocks all keys but clear. Handlers post a notification after a change, and the getters build
 * the strings to show.
 */
#include "Classes/Calculater.h"

#include "KpCCUtility/KpCCUtility.h"
#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/time/NotificationCenter.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const std::string kEventDisplayChanged = "CalculaterEventDisplayChanged";
const std::string kEventKeyRefused = "CalculaterEventKeyRefused";
const char* const kKeyVoiceLanguage = "voice_language";
const char* const kKeyVoiceEffect = "voice_effect";
const char* const kSoundError = "error.wav";
const char* const kSoundClear = "c.wav";
const char* const kSoundMemory = "m.wav";

// Values of calcStatus. Anything but kCalcNormal stays until the clear key, or init(), sets it
// back.
const int kCalcNormal = 0;
const int kCalcError = 1;
const int kCalcOverflow = 2;

bool isArithmeticToken(const std::string& token) {
    return token == "+" || token == "-" || token == "*" || token == "/";
}

bool hasExponent(const std::string& text) { return text.find_first_of("eE") != std::string::npos; }

// Drops superfluous leading zeros of the digits that start at index at
// ("0" alone and "0." stay) and writes a leading point as "0.".
void tidyLeadingDigits(std::string& text, std::string::size_type at) {
    // The bound at + 1 spares the last digit, so "000" ends as "0" and not as empty text. With at
    // = 1 the sign is skipped: "-00.5" becomes "-0.5".
    while (text.size() > at + 1 && text[at] == '0' && text[at + 1] != '.') {
        text.erase(at, 1);
    }
    if (text.size() > at && text[at] == '.') {
        text.insert(at, "0");
    }
}

// Thousands separators the integer part of value needs.
int thousandsGroups(double value) {
    // 1000 to the powers 1, 2, ... as std::pow gives them, up to the first
    // that is infinite; worked out once, for every number shown.
    static const std::vector<double> powers = [] {
        std::vector<double> p;
        // The first infinite power is stored too and ends the table; thousandsGroups() never
        // counts it.
        do {
            p.push_back(std::pow(1000.0, static_cast<double>(p.size() + 1)));
        } while (std::isfinite(p.back()));
        return p;
    }();
    int groups = 0;
    // For 1234567 the powers 1000 and 1000000 are reached and 1000000000 is not, which makes two
    // separators. The size test stops before the infinite last entry, so an infinite value cannot
    // run past the end of the table.
    while (static_cast<size_t>(groups) + 1 < powers.size() && powers[groups] <= value) {
        ++groups;
    }
    return groups;
}

}  // namespace

Calculater* Calculater::instance_ = nullptr;

Calculater* Calculater::shared() {
    if (instance_ == nullptr) {
        instance_ = new Calculater();
        instance_->init();
    }
    return instance_;
}

// The system language only supplies the default voice; a stored choice wins over it. displayWidth
// and inputDigits are not touched here, they come in through setDisplayConfig().
void Calculater::init() {
    const KpCCSoundNumberLanguage defaultLanguage =
        KpCCUtility::getCurrentLanguage() == engine::Application::LanguageChinese
            ? KpCCSoundNumberLanguageChinese
            : KpCCSoundNumberLanguageEnglish;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // Kept as stored: a value other than 1 or 2 means voice off to the voice.
    soundLanguage = static_cast<KpCCSoundNumberLanguage>(
        store.getIntegerForKey(kKeyVoiceLanguage, defaultLanguage));
    soundEffect = store.getBoolForKey(kKeyVoiceEffect, true);

    // The memory register is not saved in the settings store, so it starts empty with each run.
    memoryFlag = false;
    memoryValue = 0.0;
    calcStatus = kCalcNormal;
    displayAcStatus = 0;
    inputtingNumber.clear();
    display0 = "0";
    clearExpression();
    lastOperation.clear();
}

// ---- Dispatch and display -------------------------------------------------

void Calculater::enter(CalculaterTag tag) {
    if (isPlaying()) {
        // Dropped without a sound, which would talk over the voice; the
        // screen still shows that the key did nothing.
        postKeyRefused();
        return;
    }
    // After an error or overflow the number and operator handlers both return false, so the key
    // falls through to enterFunctionKey(), which refuses everything but clear. The order of the
    // three calls therefore matters little for normal keys, but the last one must stay the
    // catch-all.
    if (enterNumberKey(tag)) {
        return;
    }
    if (enterOperatorKey(tag)) {
        return;
    }
    enterFunctionKey(tag);
}

std::string Calculater::getDisplay0() const { return fitted(shown0_, display0); }

// Fits the text again only when it or the display width differs from what the memo was filled
// with. The returned reference points into the memo and changes with the next refit, so callers
// copy it.
const std::string& Calculater::fitted(FittedNumber& memo, const std::string& text) const {
    if (memo.width != displayWidth || memo.text != text) {
        memo.shown = displayNumberString(text, displayWidth, true);
        memo.text = text;
        memo.width = displayWidth;
    }
    return memo.shown;
}

std::string Calculater::getDisplay1() const {
    if (calcStatus == kCalcError) {
        return "ERROR";
    }
    if (calcStatus == kCalcOverflow) {
        return "OVERFLOW";
    }
    // Between keys the list is either empty or ends in an operator: enterArithmeticKey() pushes
    // one last and enterEqualKey() clears the list. That makes back() the pending operator.
    if (!midOperExpression.empty()) {
        return displayOperString(midOperExpression.back());
    }
    if (!lastOperation.empty()) {
        // After "5 * -3 =" this line reads "× (-3)". The number can come back empty when it does
        // not fit the width, hence the test before its first character is read.
        std::string number = fitted(shownLast_, lastOperation.back());
        if (!number.empty() && number[0] == '-') {
            number = "(" + number + ")";
        }
        return displayOperString(lastOperation.front()) + " " + number;
    }
    return " ";
}

std::string Calculater::getDisplayM() const { return memoryFlag ? "M" : " "; }

// 1 means that the clear key removes just the typed entry, 0 that it resets the calculation.
// Reporting 0 in an error state makes enterFunctionKey() take the full reset, the branch that sets
// calcStatus back.
int Calculater::getDisplayAcStatus() const {
    return calcStatus != kCalcNormal ? 0 : displayAcStatus;
}

// width counts characters, with sign, point and separators included; digits counts digits alone. A
// new width takes effect at the next getter call, because the memos compare it, while text already
// typed is not cut to a new digit limit.
void Calculater::setDisplayConfig(int width, int digits) {
    displayWidth = width;
    inputDigits = digits;
}

void Calculater::setSoundLanguage(KpCCSoundNumberLanguage language) {
    soundLanguage = language;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey(kKeyVoiceLanguage, static_cast<int>(language));
    store.flush();
}

KpCCSoundNumberLanguage Calculater::getSoundLanguage() const { return soundLanguage; }

void Calculater::setSoundEffect(bool on) {
    soundEffect = on;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setBoolForKey(kKeyVoiceEffect, on);
    store.flush();
}

bool Calculater::getSoundEffect() const { return soundEffect; }

bool Calculater::isPlaying() const { return KpCCSoundNumber::shared()->isPlayingNumbers(); }

// Fits a number into width characters by giving up significant digits. For "1234567.891" and a
// width of 10, two separators leave a budget of 8: eight digits give "1234567.9", still one
// character too long, seven give "1234568", and the result is "1,234,568". Empty text means that
// the number could not be shown.
std::string Calculater::displayNumberString(const std::string& text, int width,
                                            bool grouping) const {
    double value = KpUtility::stringToDouble(text, 0);
    std::string digits = text;
    bool negative = false;
    // The sign is taken off so that the digits can be fitted and grouped alone, and is put back at
    // the end. A typed "-0" is not below zero, so its minus stays within digits and counts as an
    // ordinary character.
    if (value < 0) {
        value = -value;
        digits.erase(0, 1);
        negative = true;
    }
    const bool groupable = grouping && !hasExponent(digits);
    int groups = groupable ? thousandsGroups(value) : 0;

    std::string out;
    for (;;) {
        out = digits;
        const int budget = width - groups - (negative ? 1 : 0);
        int precision = budget;
        bool rounded = false;
        // Each pass asks for one significant digit less; the text may switch
        // to exponent form.
        while (static_cast<int>(out.size()) > budget && precision >= 1) {
            out = KpUtility::doubleToString(value, precision);
            precision -= 1;
            rounded = true;
        }
        // A width with no room left beside sign and separators gives empty text, and so does a
        // number that had to be cut down to one significant digit.
        if (precision <= 0) {
            return std::string();
        }
        // The digits as given need no more separators than their value.
        if (!groupable || !rounded || hasExponent(out)) {
            break;
        }
        // Rounding can carry into a new group (999999.9999999 becomes
        // 1000000); fit again with room for the extra separator instead of
        // putting the separators in the wrong places.
        const int shownGroups = thousandsGroups(KpUtility::stringToDouble(out, 0));
        if (shownGroups <= groups) {
            break;
        }
        // groups only ever grows here, so the outer loop comes to an end.
        groups = shownGroups;
    }

    if (grouping && !hasExponent(out)) {
        const std::string::size_type point = out.find('.');
        // p is the index of the last integer digit. For "1234567" it is 6, and the commas go in at
        // 4 and then at 1. Working from right to left keeps the positions still to come valid,
        // since an insertion shifts only what is behind it.
        const int p = static_cast<int>(point == std::string::npos ? out.size() : point) - 1;
        for (int j = 0; j < groups; ++j) {
            out.insert(static_cast<std::string::size_type>(p - 3 * j - 2), ",");
        }
    }
    if (negative) {
        out.insert(0, "-");
    }
    return out;
}

std::string Calculater::displayOperString(const std::string& op) const {
    if (op == "*") {
        return "\u00D7";
    }
    if (op == "/") {
        return "\u00F7";
    }
    return op;
}

void Calculater::playKeySound(const char* file) const {
    if (!soundEffect) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The sound obeys the effect setting; the notification goes out in either case, so the screen can
// react with the sound off.
void Calculater::refuseKey() const {
    playKeySound(kSoundError);
    postKeyRefused();
}

void Calculater::postKeyRefused() const {
    engine::NotificationCenter::getInstance().postNotification(kEventKeyRefused);
}

void Calculater::postDisplayChanged() const {
    engine::NotificationCenter::getInstance().postNotification(kEventDisplayChanged);
}

// ---- Number keys and number text ------------------------------------------

bool Calculater::enterNumberKey(CalculaterTag tag) {
    if (calcStatus != kCalcNormal) {
        return false;
    }
    // Relies on the order of the enumerators: the ten digits, then the point, then the sign key. A
    // tag put between them would be taken for the sign key by the last branch below.
    if (tag < CalculaterTagNum0 || tag > CalculaterTagNegative) {
        return false;
    }

    std::string keyText;
    std::string candidate;
    if (tag <= CalculaterTagNum9) {
        keyText = std::string(1, static_cast<char>('0' + (tag - CalculaterTagNum0)));
        candidate = inputtingNumber + keyText;
    } else if (tag == CalculaterTagPoint) {
        keyText = ".";
        candidate = inputtingNumber + ".";
    } else {
        keyText = "-";
        // The sign key toggles: "12" becomes "-12" and then "12" again. On an empty entry it
        // leaves a lone "-", which is a legal state while typing and is turned into a number only
        // when the entry is used.
        if (inputtingNumber.empty() || inputtingNumber[0] != '-') {
            candidate = "-" + inputtingNumber;
        } else {
            candidate = inputtingNumber.substr(1);
        }
    }
    candidate = formatInputtingNumberString(candidate);

    // A refused key leaves the entry as it was, yet true is returned, because the key belonged to
    // this handler and must not reach the others.
    if (!isAcceptedInputtingNumberString(candidate)) {
        engine::Log::print("error input: %s", candidate.c_str());
        refuseKey();
        return true;
    }

    KpCCSoundNumber::shared()->soundOneDigit(keyText, soundLanguage);

    // The digit has been spoken by now even if nothing changes, as with 0 pressed on "0". After an
    // operator or "=" inputtingNumber is empty, so the first digit starts a new number in place of
    // the result shown.
    if (candidate != inputtingNumber) {
        inputtingNumber = candidate;
        display0 = candidate.empty() ? "0" : candidate;
        displayAcStatus = 1;
        postDisplayChanged();
    }
    return true;
}

// Tidies an entry that is still being typed: "." becomes "0." and "-05" becomes "-5". A trailing
// point has to survive here, or no decimals could follow it; formatInputtedNumberString() drops it
// later.
std::string Calculater::formatInputtingNumberString(const std::string& text) const {
    std::string out = text;
    tidyLeadingDigits(out, !out.empty() && out[0] == '-' ? 1 : 0);
    return out;
}

// Sign and point do not count towards inputDigits, but the zero before a point does: with a limit
// of 3, "0.12" is accepted and "0.123" is refused.
bool Calculater::isAcceptedInputtingNumberString(const std::string& text) const {
    int signs = 0;
    int points = 0;
    int digits = 0;
    for (char c : text) {
        if (c == '-' && ++signs > 1) {
            return false;
        }
        if (c == '.' && ++points > 1) {
            return false;
        }
        if (c >= '0' && c <= '9' && ++digits > inputDigits) {
            return false;
        }
    }
    return true;
}

// Turns a finished entry into text that evaluation accepts: "12." becomes "12", a lone "-" becomes
// "-0", and whatever still is no number becomes "0". Empty text is passed back unchanged, so
// currentOperand() tests for that first.
std::string Calculater::formatInputtedNumberString(const std::string& text) const {
    if (text.empty()) {
        return text;
    }
    std::string out = text;
    tidyLeadingDigits(out, 0);
    if (out[0] == '-') {
        if (out == "-") {
            out += "0";
        }
        tidyLeadingDigits(out, 1);
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return isValidNumberString(out) ? out : "0";
}

// Accepts what the evaluation may take as an operand. A sign may stand first or right after an
// exponent letter, so "-5" and "1e+20" pass, while "1-2", "007", "-05" and "12." fail.
bool Calculater::isValidNumberString(const std::string& text) const {
    if (text.empty() || text.back() == '.') {
        return false;
    }
    if (text.size() > 1 && text[0] == '0' && text[1] != '.') {
        return false;
    }
    if (text == "-") {
        return false;
    }
    if (text.size() > 2 && text[0] == '-' && text[1] == '0' && text[2] != '.') {
        return false;
    }

    bool exponent = false;
    bool point = false;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' || c == '-') {
            if (i != 0 && text[i - 1] != 'e' && text[i - 1] != 'E') {
                return false;
            }
        } else if (c == 'e' || c == 'E') {
            if (exponent || i == 0) {
                return false;
            }
            exponent = true;
        } else if (c == '.') {
            if (point) {
                return false;
            }
            point = true;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The range is open at both ends: magnitudes from 1e100 upwards count as overflow, and so do
// nonzero ones below about 1e-100, such as 1e-120. Zero itself is tested first because it would
// otherwise fall among the latter.
bool Calculater::isOverflowNumber(double x) const {
    if (x <= -1e100 || x >= 1e100) {
        return true;
    }
    if (x == 0) {
        return false;
    }
    const double t = std::pow(0.1, 100);
    return -t < x && x < t;
}

// ---- Operator keys and evaluation -----------------------------------------

bool Calculater::enterOperatorKey(CalculaterTag tag) {
    if (calcStatus != kCalcNormal) {
        return false;
    }
    if (tag >= CalculaterTagPlus && tag <= CalculaterTagDivide) {
        return enterArithmeticKey(tag);
    }
    if (tag == CalculaterTagEqual) {
        return enterEqualKey();
    }
    return false;
}

// With nothing typed, the number shown is the operand. That is how "5 + 3 = * 2" goes on from 8,
// and why "5 + =" adds 5 to itself.
std::string Calculater::currentOperand() const {
    return inputtingNumber.empty() ? display0 : formatInputtedNumberString(inputtingNumber);
}

void Calculater::logExpression() const {
    // The line "expression:[%s]", built without printf: formatting a long
    // expression through it costs far more than copying the text.
    std::string line;
    line.reserve(expressionText.size() + 13);
    line += "expression:[";
    line += expressionText;
    line += ']';
    engine::Log::write(line);
}

// expressionText mirrors midOperExpression for the log, one space and the token for each entry.
// The list may therefore change only through pushToken(), popToken() and clearExpression(), or
// popToken() would cut the text in the wrong place.
void Calculater::pushToken(const std::string& token) {
    midOperExpression.push_back(token);
    expressionText += ' ';
    expressionText += token;
}

// Needs a non-empty list. Taking "+" off " 5 +" removes its one character and the space before it,
// which leaves " 5".
void Calculater::popToken() {
    expressionText.resize(expressionText.size() - midOperExpression.back().size() - 1);
    midOperExpression.pop_back();
}

void Calculater::clearExpression() {
    midOperExpression.clear();
    expressionText.clear();
    runningResult.clear();
}

// Shows as much of the result as is settled. After "2 + 3" the key "+" shows 5, but "*" shows 3,
// because the product is still open and the sum has to wait for it.
bool Calculater::enterArithmeticKey(CalculaterTag tag) {
    const std::string op = operTagToString(tag);
    if (inputtingNumber.empty() && !midOperExpression.empty()) {
        // An operator right after another one replaces it.
        popToken();
        runningResult.undoLast();
    } else {
        pushToken(currentOperand());
    }
    // The settled tail's value, kept as the keys arrive: the same steps as
    // evaluating that tail of midOperExpression again, at constant cost.
    const CalculaterRunningResult::Outcome outcome =
        runningResult.append(midOperExpression.back(), op);
    // Pushed only now, since the call above takes the operand from the end of the list. The empty
    // inputtingNumber then tells the next operator key that it replaces this one, and the empty
    // lastOperation makes the next "=" finish this expression instead of repeating an old one.
    pushToken(op);
    inputtingNumber.clear();
    lastOperation.clear();
    showResultOf(outcome);

    logExpression();
    postDisplayChanged();
    KpCCSoundNumber::shared()->soundOneOperator(op, soundLanguage);
    return true;
}

bool Calculater::enterEqualKey() {
    const std::string op = "=";
    if (lastOperation.empty()) {
        const std::string operand = currentOperand();
        // The whole expression: its running evaluation finished with the
        // last number.
        const CalculaterRunningResult::Outcome outcome = runningResult.finish(operand);
        pushToken(operand);
        // After "2 * 3 =" this keeps "*" and "3", so each further "=" multiplies by 3 again: 6,
        // 18, 54. A lone number has no operator to repeat, and lastOperation stays empty.
        if (midOperExpression.size() > 1) {
            // The last operator and the last number.
            lastOperation.assign(std::prev(midOperExpression.end(), 2), midOperExpression.end());
        }
        logExpression();
        inputtingNumber.clear();
        showResultOf(outcome);
    } else {
        // A repeated "=": the last operation again, on the number shown.
        clearExpression();
        pushToken(currentOperand());
        pushToken(lastOperation.front());
        pushToken(lastOperation.back());
        logExpression();
        inputtingNumber.clear();
        showResultOf(midOperExpression);
    }
    clearExpression();

    postDisplayChanged();
    KpCCSoundNumber::shared()->soundOneOperator(op, soundLanguage);
    return true;
}

// A failed evaluation leaves result at 0, so display0 becomes a zero while getDisplay1() shows the
// error. An infinite result arrives as a success and is caught by the range test, which turns it
// into overflow.
void Calculater::showResultOf(const std::list<std::string>& expression) {
    double result = 0.0;
    if (!calcMidOperExpression(expression, result)) {
        calcStatus = kCalcError;
    } else if (isOverflowNumber(result)) {
        calcStatus = kCalcOverflow;
    }
    display0 = KpUtility::doubleToString(result, 0);
}

void Calculater::showResultOf(const CalculaterRunningResult::Outcome& outcome) {
    if (!outcome.ok) {
        calcStatus = kCalcError;
    } else if (isOverflowNumber(outcome.value)) {
        calcStatus = kCalcOverflow;
    }
    display0 = KpUtility::doubleToString(outcome.value, 0);
}

std::string Calculater::operTagToString(CalculaterTag tag) const {
    switch (tag) {
        case CalculaterTagPlus:
            return "+";
        case CalculaterTagMinus:
            return "-";
        case CalculaterTagTimes:
            return "*";
        case CalculaterTagDivide:
            return "/";
        default:
            return std::string();
    }
}

bool Calculater::isValidOperString(const std::string& text) const {
    return isArithmeticToken(text) || text == "(" || text == ")";
}

int Calculater::operCompare(const std::string& a, const std::string& b) const {
    return operComparePriority(a) - operComparePriority(b);
}

// "(" ranks below the four operators, so an operator arriving after it never pops it from the
// stack in getSuffixOperExpression(). Other text gets 0, less than any operator has.
int Calculater::operComparePriority(const std::string& text) const {
    if (text == "*" || text == "/") {
        return 20;
    }
    if (text == "+" || text == "-") {
        return 10;
    }
    if (text == "(") {
        return 1;
    }
    return 0;
}

// Takes the operator at the end and collects the tokens before it, back to the first operator that
// binds less tightly. For "2 + 3 * 4 *" the walk stops at "+" and part is "3 * 4"; for "2 + 3 +"
// it is "2 + 3". An empty expression gives false.
bool Calculater::getPartMidOperExpressionInHighestPriority(std::list<std::string> expression,
                                                           std::list<std::string>& part) const {
    part.clear();
    if (expression.empty()) {
        return false;
    }
    const std::string last = expression.back();
    expression.pop_back();

    int depth = 0;
    for (auto it = expression.rbegin(); it != expression.rend(); ++it) {
        const std::string& token = *it;
        if (token == ")") {
            depth -= 1;
        }
        if (token == "(") {
            depth += 1;
        }
        if (depth >= 1) {
            break;
        }
        if (depth == 0 && isValidOperString(token) && operCompare(token, last) < 0) {
            break;
        }
        part.push_front(token);
    }
    if (depth < 0) {
        part.clear();
        return false;
    }
    return true;
}

// Every evaluation step works on its own copy of the list it is given.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool Calculater::getSuffixOperExpression(std::list<std::string> expression,
                                         std::list<std::string>& suffix) const {
    // Reorders infix tokens so that each operator follows its operands, holding operators on a
    // stack until one of equal or lower priority arrives. "2 + 3 * 4" becomes "2 3 4 * +", and "8
    // - 3 - 2" becomes "8 3 - 2 -", which is 3 and not 7. On false, suffix may hold a partial list
    // that must not be used.
    suffix.clear();
    std::vector<std::string> stack;
    int depth = 0;
    for (const std::string& token : expression) {
        if (token == "(") {
            stack.push_back(token);
            depth += 1;
        } else if (token == ")") {
            if (depth == 0) {
                return false;
            }
            depth -= 1;
            // Moves everything since the matching "(" to the output; the bracket itself is
            // dropped, so the suffix form holds none.
            while (!stack.empty()) {
                const std::string top = stack.back();
                stack.pop_back();
                if (top == "(") {
                    break;
                }
                suffix.push_back(top);
            }
        } else if (isValidOperString(token)) {
            // Equal priorities group from the left.
            while (!stack.empty() && operCompare(token, stack.back()) <= 0) {
                suffix.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(token);
        } else if (isValidNumberString(token)) {
            suffix.push_back(token);
        } else {
            engine::Log::print("[%s] unknown value: %s", "getSuffixOperExpression", token.c_str());
            return false;
        }
    }
    // A "(" was never closed; without this test it would be flushed into the suffix below.
    if (depth != 0) {
        return false;
    }
    while (!stack.empty()) {
        suffix.push_back(stack.back());
        stack.pop_back();
    }
    return true;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool Calculater::calcSuffixOperExpression(std::list<std::string> suffix, double& result) const {
    // Operands wait on the stack as text, and each operator replaces the top two with their
    // result: "2 3 4 * +" goes from 2, 3, 4 to 2, 12 and then to 14. An operator with fewer than
    // two operands gives false.
    result = 0.0;
    std::vector<std::string> stack;
    for (const std::string& token : suffix) {
        if (isArithmeticToken(token)) {
            if (stack.size() < 2) {
                return false;
            }
            // The right operand was pushed last and so comes off first; the order decides the
            // outcome for "-" and "/".
            const std::string b = stack.back();
            stack.pop_back();
            const std::string a = stack.back();
            stack.pop_back();
            // Exact on the decimal texts, so no binary error shows in the
            // result (10000000.1 - 10000000 is 0.1); every intermediate
            // result is kept to 15 significant digits.
            std::string text;
            double value = 0.0;
            if (!KpDecimal::calculate(a, token, b, text, value)) {
                return false;  // division by zero
            }
            if (!std::isfinite(value)) {
                // Beyond the double range: its text would not read back as
                // this number and the rest would go on with a wrong one. The
                // value itself ends the evaluation, so it reports overflow.
                result = value;
                return true;
            }
            stack.push_back(text);
        } else if (isValidNumberString(token)) {
            stack.push_back(token);
        }
    }
    if (stack.empty()) {
        return false;
    }
    result = KpUtility::stringToDouble(stack.front(), 0);
    return true;
}

bool Calculater::calcMidOperExpression(std::list<std::string> expression, double& result) const {
    result = 0.0;
    std::list<std::string> suffix;
    if (!getSuffixOperExpression(std::move(expression), suffix)) {
        return false;
    }
    return calcSuffixOperExpression(std::move(suffix), result);
}

// ---- Function keys and memory ---------------------------------------------

bool Calculater::enterFunctionKey(CalculaterTag tag) {
    if (calcStatus != kCalcNormal && tag != CalculaterTagClear) {
        refuseKey();
        return true;
    }
    switch (tag) {
        case CalculaterTagSound: {
            // Speaks the number as the display has it, rounded and grouped to its width, rather
            // than the longer text in display0. A text the voice does not take is treated like any
            // refused key.
            const std::string text = getDisplay0();
            if (!KpCCSoundNumber::shared()->soundNumber(text, soundLanguage)) {
                refuseKey();
            }
            return true;
        }
        case CalculaterTagClear:
            // The entry-only branch sets the status to 0 as well, so a second press in a row
            // resets the whole calculation. After "12 + 5", one press leaves "12 +" pending and
            // two leave nothing. Neither press touches the memory register.
            if (getDisplayAcStatus() == 0) {
                calcStatus = kCalcNormal;
                inputtingNumber.clear();
                display0 = "0";
                clearExpression();
                lastOperation.clear();
            } else {
                // C clears the typed entry only; the pending expression stays.
                inputtingNumber.clear();
                display0 = "0";
            }
            displayAcStatus = 0;
            playKeySound(kSoundClear);
            postDisplayChanged();
            return true;
        case CalculaterTagBack:
            playKeySound(kSoundClear);
            // Only typed text can be shortened; on a result the key clicks and changes nothing.
            // Removing the last character brings back "0" and turns the clear key into a full
            // reset.
            if (!inputtingNumber.empty()) {
                inputtingNumber.pop_back();
                if (inputtingNumber.empty()) {
                    display0 = "0";
                    displayAcStatus = 0;
                } else {
                    display0 = inputtingNumber;
                }
                postDisplayChanged();
            }
            return true;
        case CalculaterTagMC:
            memoryFlag = false;
            memoryValue = 0.0;
            playKeySound(kSoundMemory);
            postDisplayChanged();
            return true;
        case CalculaterTagMR:
            playKeySound(kSoundMemory);
            // The recalled number takes the place of the typed entry, so the next operator uses it
            // as its operand and the back key can shorten it. With nothing stored, the key only
            // clicks.
            if (memoryFlag) {
                inputtingNumber = KpUtility::doubleToString(memoryValue, 0);
                display0 = inputtingNumber;
                postDisplayChanged();
            }
            return true;
        case CalculaterTagMPlus:
        case CalculaterTagMMinus: {
            // Exact on the decimal texts, as the four operations are, so
            // 10000000.1 M+ 10000000 M- recalls 0.1, not the binary error.
            std::string sumText;
            double sum = 0.0;
            // display0 may be an entry still being typed, such as "12." or "-", so it is tidied
            // before the sum. The entry is left alone, and typing can go on after the key.
            KpDecimal::calculate(KpUtility::doubleToString(memoryValue, 0),
                                 tag == CalculaterTagMPlus ? "+" : "-",
                                 formatInputtedNumberString(display0), sumText, sum);
            // A register out of the calculator's range would recall as text
            // ("inf") that no longer reads as a number: refuse the key.
            if (!std::isfinite(sum) || isOverflowNumber(sum)) {
                refuseKey();
                return true;
            }
            // The flag is separate from the value: 5 M+ followed by 5 M- leaves a stored 0 with
            // the "M" still shown, until MC clears both.
            memoryValue = sum;
            memoryFlag = true;
            playKeySound(kSoundMemory);
            postDisplayChanged();
            return true;
        }
        default:
            return false;
    }
}
