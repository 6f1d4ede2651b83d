#pragma once

#include "Classes/CalculaterRunningResult.h"
#include "Classes/CalculaterTag.h"
#include "KpCCHelper/KpCCSoundNumber.h"

#include <list>
#include <string>

// The calculator engine: the number being typed, the pending expression, the
// memory register, the error state and the voice settings. The main screen
// feeds it one key at a time through enter() and redraws from the display
// getters when "CalculaterEventDisplayChanged" is posted. Numbers are kept as
// decimal text; every operation is exact on that text and its result is
// rounded to 15 significant digits.
// Everything runs on the UI thread.
class Calculater {
public:
    // Created and initialised on the first call; never destroyed.
    static Calculater* shared();

    // Start state: voice settings read from the settings store, no memory,
    // no error, display "0", no expression. The display configuration stays.
    void init();

    // One key. Dropped while a spoken number plays. A refused key (also a
    // dropped one) posts "CalculaterEventKeyRefused".
    void enter(CalculaterTag tag);
    // The three handlers enter offers a key to, in this order; each returns
    // true when it took the key.
    bool enterNumberKey(CalculaterTag tag);
    bool enterOperatorKey(CalculaterTag tag);
    bool enterFunctionKey(CalculaterTag tag);

    // A key (or a host's input, such as a pasted text) it will not take: the
    // error sound, and "CalculaterEventKeyRefused" so that the screen can
    // show it too (a sound alone says nothing with the key sounds off or no
    // audio device).
    void refuseKey() const;

    std::string getDisplay0() const;
    std::string getDisplay1() const;
    std::string getDisplayM() const;
    // 1 while the clear key clears only the typed entry (shows C), else 0 (AC).
    int getDisplayAcStatus() const;
    // Characters a displayed number may use, digits a typed number may hold.
    void setDisplayConfig(int width, int digits);

    // Both setters persist the value and flush the settings store.
    void setSoundLanguage(KpCCSoundNumberLanguage language);
    KpCCSoundNumberLanguage getSoundLanguage() const;
    void setSoundEffect(bool on);
    bool getSoundEffect() const;
    // True while the voice speaks a whole number.
    bool isPlaying() const;

    // Fits a number text into width characters, separators and sign
    // included; empty when it cannot fit.
    std::string displayNumberString(const std::string& text, int width, bool grouping) const;
    // "*" and "/" as the multiplication and division signs.
    std::string displayOperString(const std::string& op) const;

    // ---- Number text ------------------------------------------------------
    std::string formatInputtingNumberString(const std::string& text) const;
    bool isAcceptedInputtingNumberString(const std::string& text) const;
    // A finished number as an expression token, or "0".
    std::string formatInputtedNumberString(const std::string& text) const;
    bool isValidNumberString(const std::string& text) const;
    bool isOverflowNumber(double x) const;

    // ---- Operators and evaluation -------------------------------------
    std::string operTagToString(CalculaterTag tag) const;
    bool isValidOperString(const std::string& text) const;
    int operCompare(const std::string& a, const std::string& b) const;
    int operComparePriority(const std::string& text) const;
    // The tail of the expression that its last operator can no longer change
    // (the running result shown after an operator key).
    bool getPartMidOperExpressionInHighestPriority(std::list<std::string> expression,
                                                   std::list<std::string>& part) const;
    bool getSuffixOperExpression(std::list<std::string> expression,
                                 std::list<std::string>& suffix) const;
    bool calcSuffixOperExpression(std::list<std::string> suffix, double& result) const;
    bool calcMidOperExpression(std::list<std::string> expression, double& result) const;

    // Read-only views of the pending expression and of the operation a
    // repeated "=" applies, for diagnostics and tests.
    const std::list<std::string>& getMidOperExpression() const { return midOperExpression; }
    const std::list<std::string>& getLastOperation() const { return lastOperation; }

    Calculater(const Calculater&) = delete;
    Calculater& operator=(const Calculater&) = delete;

private:
    Calculater() = default;

    // The number an operator key works on: the typed number, else the display.
    std::string currentOperand() const;
    void playKeySound(const char* file) const;
    void postKeyRefused() const;
    void postDisplayChanged() const;
    void logExpression() const;

    bool enterArithmeticKey(CalculaterTag tag);
    bool enterEqualKey();
    // Evaluates an infix list into display0; a failure or an out-of-range
    // result sets the error or overflow state.
    void showResultOf(const std::list<std::string>& expression);
    void showResultOf(const CalculaterRunningResult::Outcome& outcome);
    // The pending expression changes only through these, which keep its
    // log text and its running evaluation in step with it.
    void pushToken(const std::string& token);
    void popToken();
    void clearExpression();

    // The display getters are read by the screen and by every host after
    // each key: a number is fitted once, until its text or the width change.
    struct FittedNumber {
        std::string text;
        int width = -1;
        std::string shown;
    };
    const std::string& fitted(FittedNumber& memo, const std::string& text) const;

    static Calculater* instance_;

    KpCCSoundNumberLanguage soundLanguage = KpCCSoundNumberLanguageNone;
    bool soundEffect = false;
    bool memoryFlag = false;
    double memoryValue = 0.0;
    int displayAcStatus = 0;
    int displayWidth = 0;
    int inputDigits = 0;
    int calcStatus = 0;  // 0 normal, 1 error, 2 overflow
    std::string inputtingNumber;
    std::string display0;
    std::list<std::string> midOperExpression;
    std::list<std::string> lastOperation;
    // " " + token for every token of midOperExpression, for its log line.
    std::string expressionText;
    CalculaterRunningResult runningResult;
    mutable FittedNumber shown0_, shownLast_;
};
