/*
 * Checks text conversion and static Java calls from native code, first without a VM and then
 * against a real one. The conversion tests compare UTF-8 and UTF-16 in both directions, including
 * ill-formed input. The bridge tests look up static methods of a probe class, call them, and
 * compare the results with two records: the calls the Java side logged and the local references an
 * observer saw made and deleted. The fixture empties the call log and installs that observer
 * before each test. Handles delete their references in destructors, so tests close an inner block
 * before they count references.
 */
#include "engine/base/LogCapture.h"
#include "engine/base/Utf16.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JniEnvironment.h"
#include "java/JavaTestVm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Slash-separated, the form JNI uses for class names; the lookup cases below show that the dotted
// form is not found.
const char kProbe[] = "vocalino/recording/BridgeProbe";
const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";

// Writes each unit as four hex digits with single spaces between, so U+1F600 becomes "d83d de00".
// Comparing this form makes lone surrogates and NULs visible in a failure message. The Java method
// codeUnits answers in the same form, so a change here breaks the tests that compare the two.
std::string hexUnits(const std::u16string& units) {
    std::string out;
    // A space, four digits and the terminator take six bytes; a char16_t never needs more than
    // four digits.
    char buf[8];
    for (char16_t u : units) {
        // The separator is left out only while the output is still empty, so there is none at the
        // start or the end.
        std::snprintf(buf, sizeof buf, "%s%04x", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

// ---- UTF-8 <-> UTF-16, without a VM ---------------------------------------

struct WellFormed {
    // Becomes the last part of the test's name, so it must be unique in its list and made only of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct's raw bytes.
void PrintTo(const WellFormed& c, std::ostream* os) { *os << c.name; }

class Utf16WellFormedTest : public ::testing::TestWithParam<WellFormed> {};

// The UTF-16 side is compared as hex and the UTF-8 side directly. Both directions use the expected
// text as input, not the other direction's output, so two errors that cancel out cannot pass.
TEST_P(Utf16WellFormedTest, ConvertsBothWaysUnchanged) {
    const WellFormed& c = GetParam();
    EXPECT_EQ(hexUnits(engine::Utf16::fromUtf8(c.utf8)), hexUnits(c.utf16));
    EXPECT_EQ(engine::Utf16::toUtf8(c.utf16), c.utf8);
}

// The embeddedNul texts are given a length of 3, because construction from a bare literal would
// stop at the NUL and leave just "a". The emoji case needs a surrogate pair, and lastCodePoint is
// the highest one there is, dbff dfff.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16WellFormedTest,
    ::testing::Values(WellFormed{"ascii", "Vocalino 1.0", u"Vocalino 1.0"},
                      WellFormed{"empty", "", u""},
                      WellFormed{"latin", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
                      WellFormed{"cjk", "\xE8\xAE\xA1\xE7\xAE\x97\xE5\x99\xA8",
                                 u"\u8ba1\u7b97\u5668"},
                      WellFormed{"emoji", "\xF0\x9F\x98\x80", u"\U0001F600"},
                      WellFormed{"lastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      WellFormed{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      WellFormed{"mixed", "1\xE2\x82\xAC \xF0\x9F\x8E\xB5\xE4\xB8\xAD",
                                 u"1\u20ac \U0001F3B5\u4e2d"}),
    [](const ::testing::TestParamInfo<WellFormed>& info) { return info.param.name; });

// Bytes that are not valid UTF-8 and the units they must become. There is no way back to test, as
// U+FFFD does not tell which bytes it replaced.
struct IllFormedUtf8 {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const IllFormedUtf8& c, std::ostream* os) { *os << c.name; }

class Utf16IllFormedUtf8Test : public ::testing::TestWithParam<IllFormedUtf8> {};

// A maximal part is the longest run that could still have begun a valid sequence. E8 AE is such a
// beginning, so it gives one U+FFFD for both bytes. In ED A0 80 the A0 may not follow ED, so each
// of the three bytes gives its own.
TEST_P(Utf16IllFormedUtf8Test, ReplacesEachMaximalBadPartWithOneReplacementCharacter) {
    EXPECT_EQ(hexUnits(engine::Utf16::fromUtf8(GetParam().utf8)), hexUnits(GetParam().utf16));
}

// Several literals are split in two because a hex escape takes in every hex digit after it:
// "\xFFb" would be read as one oversized escape. leadAfterLead shows that conversion resumes at
// the byte which broke the sequence: the first C3 is replaced, and the second still forms U+00E9
// with A9.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf16IllFormedUtf8Test,
    ::testing::Values(IllFormedUtf8{"invalidByte",
                                    "a\xFF"
                                    "b",
                                    u"a\ufffdb"},
                      IllFormedUtf8{"loneContinuation", "\x80", u"\ufffd"},
                      IllFormedUtf8{"overlongSlash", "\xC0\xAF", u"\ufffd\ufffd"},
                      IllFormedUtf8{"modifiedUtf8Nul", "\xC0\x80", u"\ufffd\ufffd"},
                      IllFormedUtf8{"overlongThreeBytes", "\xE0\x80\x80", u"\ufffd\ufffd\ufffd"},
                      IllFormedUtf8{"encodedSurrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
                      IllFormedUtf8{"surrogatePairAsCesu", "\xED\xA0\xBD\xED\xB8\x80",
                                    u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
                      IllFormedUtf8{"aboveLastCodePoint", "\xF4\x90\x80\x80",
                                    u"\ufffd\ufffd\ufffd\ufffd"},
                      IllFormedUtf8{"truncatedCjk",
                                    "\xE8\xAE"
                                    "a",
                                    u"\ufffd"
                                    "a"},
                      IllFormedUtf8{"truncatedEmojiAtEnd", "x\xF0\x9F\x98", u"x\ufffd"},
                      IllFormedUtf8{"leadAfterLead", "\xC3\xC3\xA9", u"\ufffd\u00e9"}),
    [](const ::testing::TestParamInfo<IllFormedUtf8>& info) { return info.param.name; });

// Units that do not pair up and the UTF-8 they must become, where EF BF BD is U+FFFD.
struct IllFormedUtf16 {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

void PrintTo(const IllFormedUtf16& c, std::ostream* os) { *os << c.name; }

class Utf16IllFormedUtf16Test : public ::testing::TestWithParam<IllFormedUtf16> {};

// Each unpaired surrogate becomes one U+FFFD, and the letters around it survive. In
// highBeforeLetter the x after the lone D83D must not be swallowed as the missing half.
TEST_P(Utf16IllFormedUtf16Test, ReplacesLoneSurrogates) {
    EXPECT_EQ(engine::Utf16::toUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Units, Utf16IllFormedUtf16Test,
    ::testing::Values(IllFormedUtf16{"highAtEnd", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
                      IllFormedUtf16{"lowAlone", std::u16string{0xDE00, u'b'},
                                     "\xEF\xBF\xBD"
                                     "b"},
                      IllFormedUtf16{"reversedPair", std::u16string{0xDE00, 0xD83D},
                                     "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      IllFormedUtf16{"highBeforeLetter", std::u16string{0xD83D, u'x'},
                                     "\xEF\xBF\xBD"
                                     "x"}),
    [](const ::testing::TestParamInfo<IllFormedUtf16>& info) { return info.param.name; });

// ---- The bridge over a real VM --------------------------------------------

class JavaBridgeTest : public ::testing::Test {
protected:
    // A VM that fails to start ends the test here, before anything uses its environment. Calls and
    // answers are kept outside the fixture, so what an earlier test left is dropped first;
    // otherwise the exact call lists below would not match.
    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
        JavaTestVm::clearAnswers();
        // The observer captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        previousObserver_ = engine::JavaLocalRef::setObserver(
            [this](const std::string& event) { references_.push_back(event); });
    }
    void TearDown() override {
        engine::JavaLocalRef::setObserver(previousObserver_);
        // Few JNI functions may be called while an exception is pending, so one left behind here
        // would upset whichever test runs next.
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()) << "a Java exception was left pending";
    }

    // Every reference made was deleted again.
    void expectAllReferencesDeleted() {
        // Events beginning with "new " count up and everything else counts down, so the sum is
        // zero when they balance. It does not match names, and it is only meaningful once the
        // handles have gone out of scope: a valid method still holds its class.
        int live = 0;
        for (const auto& e : references_) live += e.rfind("new ", 0) == 0 ? 1 : -1;
        EXPECT_EQ(live, 0) << ::testing::PrintToString(references_);
    }

    // Looks the method up afresh each time. The returned object owns a class reference, which goes
    // when that object does, at the end of the full expression for a temporary.
    static engine::JavaStaticMethod probe(const char* name, const char* signature) {
        return engine::JavaBridge::getStaticMethod(kProbe, name, signature);
    }

    // Events in the order they happened, which some tests compare line by line.
    std::vector<std::string> references_;
    engine::JavaLocalRef::Observer previousObserver_;
};

// A lookup that must fail, with the class path, method and signature given to it unchanged.
struct MissingMethod {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
};

void PrintTo(const MissingMethod& c, std::ostream* os) { *os << c.name; }

// Derives from the bridge fixture and adds only the parameter, so the set-up and the
// leftover-exception check apply to every case.
class JavaBridgeLookupTest : public JavaBridgeTest,
                             public ::testing::WithParamInterface<MissingMethod> {};

// JNI raises an exception when a class or method is not found. The lookup has to clear it, and has
// to delete the class reference if the class was found but the method was not.
TEST_P(JavaBridgeLookupTest, FailsWithoutLeavingAnExceptionOrAReference) {
    const MissingMethod& c = GetParam();
    {
        // Lives in its own block so that it is destroyed before the references are counted.
        engine::JavaStaticMethod m =
            engine::JavaBridge::getStaticMethod(c.classPath, c.method, c.signature);
        EXPECT_FALSE(m.isValid());
        EXPECT_FALSE(static_cast<bool>(m));
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
        // An invalid method refuses everything.
        EXPECT_TRUE(m.newString("x").isNull());
        EXPECT_FALSE(m.callVoid());
        // An invalid method gives the same neutral value as a failed call: an empty string here,
        // and false from callVoid above.
        EXPECT_EQ(m.callString(), "");
    }
    expectAllReferencesDeleted();
}

// The cases fail at different stages. unknownClass and dottedClassPath find no class, while
// unknownMethod and otherSignature find the class and then no method. otherSignature differs only
// in its return type, which is part of what JNI looks up.
INSTANTIATE_TEST_SUITE_P(
    Lookups, JavaBridgeLookupTest,
    ::testing::Values(
        MissingMethod{"unknownClass", "kp/Nowhere/Nowhere", "echo",
                      "(Ljava/lang/String;)Ljava/lang/String;"},
        MissingMethod{"unknownMethod", kProbe, "echoes", "(Ljava/lang/String;)Ljava/lang/String;"},
        MissingMethod{"otherSignature", kProbe, "echo", "(Ljava/lang/String;)V"},
        MissingMethod{"dottedClassPath", "vocalino.recording.BridgeProbe", "fail", "()V"},
        MissingMethod{"malformedSignature", kProbe, "fail", "()"},
        MissingMethod{"classInitialisationFails", "vocalino/recording/BrokenProbe", "call", "()V"},
        MissingMethod{"nullName", kProbe, nullptr, "()V"}),
    [](const ::testing::TestParamInfo<MissingMethod>& info) { return info.param.name; });

// Covers move construction and move assignment. Either would show up in the reference count if the
// class were deleted twice or not at all.
TEST_F(JavaBridgeTest, MovedMethodTakesItsClassAlong) {
    {
        engine::JavaStaticMethod first = probe("negate", "(Z)Z");
        engine::JavaStaticMethod second = std::move(first);
        EXPECT_FALSE(first.isValid());  // NOLINT(bugprone-use-after-move): what is left
        // Refused without reaching Java, which is why the list below holds two calls and not
        // three.
        EXPECT_FALSE(first.callBoolean({false}));
        EXPECT_TRUE(second.callBoolean({false}));
        // Assigns into the emptied object, which must become usable again and own the class
        // reference once more.
        first = std::move(second);
        EXPECT_TRUE(first.callBoolean({false}));
    }
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("BridgeProbe.negate(false)", "BridgeProbe.negate(false)"));
    expectAllReferencesDeleted();
}

TEST_F(JavaBridgeTest, FoundMethodKnowsWhatItIs) {
    engine::JavaStaticMethod m = probe("echo", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.getClassName(), kProbe);
    EXPECT_EQ(m.getName(), "echo");
    EXPECT_EQ(m.getSignature(), "(Ljava/lang/String;)Ljava/lang/String;");
    EXPECT_TRUE(engine::JavaBridge::hasJavaVM());
}

// One text in both encodings, written out by hand so that neither side is computed by the code
// under test.
struct Crossing {
    const char* name;
    std::string utf8;     // what native code holds
    std::u16string java;  // what the Java string must hold
};

void PrintTo(const Crossing& c, std::ostream* os) { *os << c.name; }

// Texts that modified UTF-8 would get wrong, in both directions.
const Crossing kCrossings[] = {
    {"emoji", "smile \xF0\x9F\x98\x80!", u"smile \U0001F600!"},
    {"cjk", "\xE8\xAE\xA1\xE7\xAE\x97\xE5\x99\xA8", u"\u8ba1\u7b97\u5668"},
    {"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"latin", "caf\xC3\xA9", u"caf\u00e9"},
    {"empty", "", u""},
};

class JavaBridgeStringTest : public JavaBridgeTest,
                             public ::testing::WithParamInterface<Crossing> {};

// Java answers with the hex of the units it received. That answer is plain ASCII, so a fault in
// converting results cannot hide a fault in converting arguments.
TEST_P(JavaBridgeStringTest, NativeTextReachesJavaAsTheSameCharacters) {
    const Crossing& c = GetParam();
    engine::JavaStaticMethod m = probe("codeUnits", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(m.isValid());
    engine::JavaLocalRef s = m.newString(c.utf8);
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(m.callString({s}), hexUnits(c.java));
}

TEST_P(JavaBridgeStringTest, JavaTextReturnsAsTheSameUtf8) {
    const Crossing& c = GetParam();
    // The answer is stored under the method's name and handed back by the call below. SetUp clears
    // it before the next test.
    JavaTestVm::setAnswer("getAppName", c.java);
    engine::JavaStaticMethod m = engine::JavaBridge::getStaticMethod(
        "kp/KpCCUtility/KpCCUtility", "getAppName", "()Ljava/lang/String;");
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.callString(), c.utf8);
}

// Exercises the conversion functions that take a raw environment, without a JavaStaticMethod. No
// handle owns the strings here, so the test deletes both itself.
TEST_P(JavaBridgeStringTest, HostFunctionsConvertTheSameWay) {
    const Crossing& c = GetParam();
    JNIEnv* env = JavaTestVm::env();
    jstring made =
        engine::fromHandle(engine::JniEnvironment::newString(engine::toHandle(env), c.utf8));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(hexUnits(JavaTestVm::units(made)), hexUnits(c.java));
    env->DeleteLocalRef(made);

    jstring given = JavaTestVm::newString(c.java);
    // The conversion leaves the reference alone; it is still the test's to delete.
    EXPECT_EQ(engine::JniEnvironment::toUtf8(engine::toHandle(env), engine::toStringHandle(given)),
              c.utf8);
    env->DeleteLocalRef(given);
}

// Runs all three tests above on each of the five texts. The array has to stay above this line,
// since its strings are built at start-up in the order of the file.
INSTANTIATE_TEST_SUITE_P(Texts, JavaBridgeStringTest, ::testing::ValuesIn(kCrossings),
                         [](const ::testing::TestParamInfo<Crossing>& info) {
                             return info.param.name;
                         });

// FF, C0 and 80 can none of them begin a character, so each gives one fffd. The F0 9F at the end
// is a cut-off beginning and gives one for both bytes.
TEST_F(JavaBridgeTest, InvalidBytesReachJavaAsReplacementCharacters) {
    engine::JavaStaticMethod m = probe("codeUnits", "(Ljava/lang/String;)Ljava/lang/String;");
    engine::JavaLocalRef s = m.newString(
        "a\xFF\xC0\x80"
        "b\xF0\x9F");
    EXPECT_EQ(m.callString({s}), "0061 fffd fffd fffd 0062 fffd");
}

// D800 is a high surrogate followed by y instead of a low one, so it alone is replaced and the y
// is kept.
TEST_F(JavaBridgeTest, LoneSurrogateFromJavaBecomesReplacementCharacter) {
    JavaTestVm::setAnswer("getAppName", std::u16string{u'x', 0xD800, u'y'});
    engine::JavaStaticMethod m = engine::JavaBridge::getStaticMethod(
        "kp/KpCCUtility/KpCCUtility", "getAppName", "()Ljava/lang/String;");
    EXPECT_EQ(m.callString(), "x\xEF\xBF\xBDy");
    // A null string handle converts to an empty string.
    EXPECT_EQ(engine::JniEnvironment::toUtf8(engine::toHandle(JavaTestVm::env()), nullptr), "");
}

// The argument kinds come from the C++ types: 2.5f passes as F, 3 as I, false as Z and a reference
// as an object. The results are checked first and then the log, which shows what Java received.
TEST_F(JavaBridgeTest, CallsPassArgumentsOfEveryKindAndReturnResults) {
    {
        EXPECT_FLOAT_EQ(probe("scale", "(FI)F").callFloat({2.5f, 3}), 7.5f);
        engine::JavaStaticMethod longerThan = probe("longerThan", "(Ljava/lang/String;I)Z");
        // The temporary string lives until the end of the full expression, so its reference is
        // still there during the call.
        EXPECT_TRUE(longerThan.callBoolean({longerThan.newString("abc"), 2}));
        EXPECT_TRUE(probe("negate", "(Z)Z").callBoolean({false}));
        EXPECT_FALSE(probe("negate", "(Z)Z").callBoolean({true}));
        engine::JavaStaticMethod echo = probe("echo", "(Ljava/lang/String;)Ljava/lang/String;");
        engine::JavaLocalRef text = echo.newString("round \xF0\x9F\x8E\xB5 trip");
        EXPECT_EQ(echo.callString({text}), "round \xF0\x9F\x8E\xB5 trip");
        EXPECT_EQ(probe("nothing", "()Ljava/lang/String;").callString(), "");
    }
    EXPECT_THAT(
        JavaTestVm::takeCalls(),
        ElementsAre("BridgeProbe.scale(2.5, 3)", "BridgeProbe.longerThan(\"abc\", 2)",
                    "BridgeProbe.negate(false)", "BridgeProbe.negate(true)",
                    "BridgeProbe.echo(\"round \\ud83c\\udfb5 trip\")", "BridgeProbe.nothing()"));
    expectAllReferencesDeleted();
}

// A method that exists, called with the wrong arguments or for the wrong result type, and the one
// line this must log.
struct Mismatch {
    const char* name;
    const char* method;
    const char* signature;
    char call;  // V, F, Z or S
    std::vector<engine::JavaValue> args;
    const char* logLine;
};

void PrintTo(const Mismatch& c, std::ostream* os) { *os << c.name; }

class JavaBridgeMismatchTest : public JavaBridgeTest,
                               public ::testing::WithParamInterface<Mismatch> {};

// The method must be valid first, so that the refusal comes from the check at the call and not
// from a failed lookup.
TEST_P(JavaBridgeMismatchTest, RefusesTheCallWithALogLine) {
    const Mismatch& c = GetParam();
    engine::LogCapture log;
    engine::JavaStaticMethod m = probe(c.method, c.signature);
    ASSERT_TRUE(m.isValid());
    // The values are rebuilt into an initializer list of the same length.
    auto call = [&](std::initializer_list<engine::JavaValue> args) {
        switch (c.call) {
            case 'V':
                EXPECT_FALSE(m.callVoid(args));
                break;
            case 'F':
                EXPECT_EQ(m.callFloat(args), 0.0f);
                break;
            case 'Z':
                EXPECT_FALSE(m.callBoolean(args));
                break;
            default:
                EXPECT_EQ(m.callString(args), "");
                break;
        }
    };
    // Handles up to two arguments. A case with more needs a branch of its own, as the default
    // passes just the first two.
    switch (c.args.size()) {
        case 0:
            call({});
            break;
        case 1:
            call({c.args[0]});
            break;
        default:
            call({c.args[0], c.args[1]});
            break;
    }
    EXPECT_THAT(log.lines(), ElementsAre(c.logLine));
    // Java must not have been entered at all: the neutral result alone would look the same after a
    // call that failed.
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

// Types have to match exactly, with no C++ conversion: 3.0f is refused for I, and 1 is refused for
// Z. The last two cases pass fitting arguments, so their line names the return type instead.
INSTANTIATE_TEST_SUITE_P(
    Calls, JavaBridgeMismatchTest,
    ::testing::Values(
        Mismatch{
            "tooFewArguments",
            "scale",
            "(FI)F",
            'F',
            {2.5f},
            "JavaBridge: the arguments do not match vocalino/recording/BridgeProbe.scale(FI)F"},
        Mismatch{
            "floatForInt",
            "scale",
            "(FI)F",
            'F',
            {2.5f, 3.0f},
            "JavaBridge: the arguments do not match vocalino/recording/BridgeProbe.scale(FI)F"},
        Mismatch{
            "intForBoolean",
            "negate",
            "(Z)Z",
            'Z',
            {1},
            "JavaBridge: the arguments do not match vocalino/recording/BridgeProbe.negate(Z)Z"},
        Mismatch{"tooManyArguments",
                 "fail",
                 "()V",
                 'V',
                 {1},
                 "JavaBridge: the arguments do not match vocalino/recording/BridgeProbe.fail()V"},
        Mismatch{"floatFromStringMethod",
                 "nothing",
                 "()Ljava/lang/String;",
                 'F',
                 {},
                 "JavaBridge: vocalino/recording/BridgeProbe.nothing()Ljava/lang/String; does not "
                 "return F"},
        Mismatch{"stringFromVoidMethod",
                 "fail",
                 "()V",
                 'S',
                 {},
                 "JavaBridge: vocalino/recording/BridgeProbe.fail()V does not return "
                 "Ljava/lang/String;"}),
    [](const ::testing::TestParamInfo<Mismatch>& info) { return info.param.name; });

// callVoid gives true although Java threw, because the result says whether the call was made. The
// float and string calls give 0.0f and "", which could also be real answers, so only the log tells
// them apart.
TEST_F(JavaBridgeTest, JavaExceptionIsReportedAndClearedAndGivesTheNeutralResult) {
    engine::LogCapture log;
    EXPECT_TRUE(probe("fail", "()V").callVoid());  // it ran
    // Checked at once, because the calls that follow need an environment with no exception
    // pending.
    EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
    EXPECT_EQ(probe("failFloat", "()F").callFloat(), 0.0f);
    EXPECT_EQ(probe("failString", "()Ljava/lang/String;").callString(), "");
    EXPECT_THAT(
        log.lines(),
        ElementsAre("JavaBridge: Java exception in vocalino/recording/BridgeProbe.fail()V",
                    "JavaBridge: Java exception in vocalino/recording/BridgeProbe.failFloat()F",
                    "JavaBridge: Java exception in "
                    "vocalino/recording/BridgeProbe.failString()Ljava/lang/String;"));
    EXPECT_THAT(
        JavaTestVm::takeCalls(),
        ElementsAre("BridgeProbe.fail()", "BridgeProbe.failFloat()", "BridgeProbe.failString()"));
    // The environment is usable afterwards.
    EXPECT_FLOAT_EQ(probe("scale", "(FI)F").callFloat({1.5f, 2}), 3.0f);
}

// Fills two of three slots, tries an index past the end, and then passes the array to Java, whose
// log shows the order and the empty slot.
TEST_F(JavaBridgeTest, StringArrayHoldsItsElementsInOrder) {
    {
        engine::JavaStaticMethod m = probe("join", "([Ljava/lang/String;)V");
        engine::JavaLocalRef array = m.newStringArray(3);
        ASSERT_FALSE(array.isNull());
        const char* items[] = {"first", "\xE4\xB8\xAD\xF0\x9F\x98\x80"};
        for (std::size_t i = 0; i < 2; ++i) {
            // Each item's reference goes at the end of its round. The array itself keeps the
            // string alive, so Java still sees it later.
            engine::JavaLocalRef item = m.newString(items[i]);
            EXPECT_TRUE(m.setArrayElement(array, i, item));
        }
        engine::LogCapture log;
        engine::JavaLocalRef extra = m.newString("extra");
        // Valid indices run from 0 to 2, so 3 is the first one outside. It is refused and logged,
        // and nothing is stored.
        EXPECT_FALSE(m.setArrayElement(array, 3, extra));
        EXPECT_THAT(log.lines(), ElementsAre("JavaBridge: index 3 is outside array String[3]"));
        EXPECT_TRUE(m.callVoid({array}));
    }
    // The element left unset stays null.
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("BridgeProbe.join([\"first\", \"\\u4e2d\\ud83d\\ude00\", null])"));
    // The String class is needed only to make the array, so its reference goes straight
    // afterwards. At the end of the block the rest go in reverse order of declaration: extra, the
    // array, then the method with its class.
    EXPECT_THAT(
        references_,
        ElementsAre("new class vocalino/recording/BridgeProbe", "new class java/lang/String",
                    "new array String[3]", "delete class java/lang/String", "new string \"first\"",
                    "delete string \"first\"", "new string \"\xE4\xB8\xAD\xF0\x9F\x98\x80\"",
                    "delete string \"\xE4\xB8\xAD\xF0\x9F\x98\x80\"", "new string \"extra\"",
                    "delete string \"extra\"", "delete array String[3]",
                    "delete class vocalino/recording/BridgeProbe"));
}

TEST_F(JavaBridgeTest, ResultStringAndClassReferencesAreDeleted) {
    {
        engine::JavaStaticMethod m = probe("echo", "(Ljava/lang/String;)Ljava/lang/String;");
        engine::JavaLocalRef s = m.newString("x");
        EXPECT_EQ(m.callString({s}), "x");
    }
    // The result's reference is made and deleted inside callString, once its text has been
    // converted, so only the caller's own string and the class remain until the block ends.
    EXPECT_THAT(references_,
                ElementsAre("new class vocalino/recording/BridgeProbe", "new string \"x\"",
                            "new result of echo", "delete result of echo", "delete string \"x\"",
                            "delete class vocalino/recording/BridgeProbe"));
}

// A thread started in C++ is unknown to the VM until it is attached, so a working lookup there
// shows that the bridge attaches it.
TEST_F(JavaBridgeTest, NativeThreadIsAttachedAndIsNotTheUIThread) {
    EXPECT_TRUE(engine::JavaBridge::isUIThread());
    std::string threadName;
    // Starts as true so that the check for false below can pass only if the worker really wrote
    // it.
    bool uiThread = true;
    std::thread worker([&] {
        uiThread = engine::JavaBridge::isUIThread();
        threadName = probe("threadName", "()Ljava/lang/String;").callString();
        // A second lookup on the same thread finds it attached already.
        EXPECT_FLOAT_EQ(probe("scale", "(FI)F").callFloat({0.5f, 4}), 2.0f);
    });
    // Joining comes before any read of the two variables, which the worker writes without a lock.
    worker.join();
    EXPECT_FALSE(uiThread);
    EXPECT_FALSE(threadName.empty());
    EXPECT_NE(threadName, probe("threadName", "()Ljava/lang/String;").callString());
    // The calls to threadName do not appear in the log; only scale does.
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("BridgeProbe.scale(0.5, 4)"));
}

// The guard object takes the VM away until the inner block ends. The lookup afterwards shows that
// the bridge notices the VM's return and does not remember the failure.
TEST_F(JavaBridgeTest, WithoutAVmEveryLookupFails) {
    {
        WithoutJavaVm none;
        EXPECT_FALSE(engine::JavaBridge::hasJavaVM());
        EXPECT_EQ(engine::JniEnvironment::getEnv(), nullptr);
        EXPECT_FALSE(probe("fail", "()V").isValid());
        // A null environment gives a null string instead of a crash.
        EXPECT_EQ(engine::JniEnvironment::newString(nullptr, "x"), nullptr);
    }
    EXPECT_TRUE(probe("fail", "()V").isValid());
    // A successful lookup does not run the method, so the log stays empty.
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

}  // namespace
