/*
 * Checks that native functions can stand in for Java methods behind the same bridge calls, and
 * that signatures are parsed as both sides need. Each test installs a fresh registry as the
 * bridge's Java side, registers functions under a class, name and signature, and then looks them
 * up and calls them through JavaBridge. The registered functions write down their arguments, so a
 * test can tell a refused call from one that ran. Tear-down removes the registry and the reference
 * observer again, since both are set for the whole bridge and not for one fixture.
 */
#include "engine/java/JavaFunctionRegistry.h"

#include "engine/base/LogCapture.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaSignature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Value = engine::JavaFunctionRegistry::Value;

// Only a key for the registry: no Java class of this name has to exist.
const char kClass[] = "kp/Probe/Probe";

// Shows a native value the way a test reads it back.
std::string show(const Value& v) {
    // std::visit needs an overload for every type the value can hold, so a new alternative in
    // Value must get one here too.
    struct Shower {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // Cuts the six decimals of std::to_string to four characters, so 2.5 goes from "2.500000"
        // to "f2.50". The f keeps a float apart from an int in the recorded calls.
        std::string operator()(float f) const { return "f" + std::to_string(f).substr(0, 4); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const std::vector<std::string>& items) const {
            std::string out = "[";
            for (std::size_t i = 0; i < items.size(); ++i) {
                out += (i ? ", \"" : "\"") + items[i] + "\"";
            }
            return out + "]";
        }
    };
    // Picks the overload by the type actually held, so the text shows the kind as well as the
    // value: 3 is an int, "3" in quotes a string.
    return std::visit(Shower(), v);
}

// A registry installed as the bridge's Java side for each test, with the
// functions recording how they were called.
class JavaFunctionRegistryTest : public ::testing::Test {
protected:
    // The registry is shared between the fixture and the bridge. The observer captures this
    // fixture, which is why TearDown restores the previous one.
    void SetUp() override {
        registry_ = std::make_shared<engine::JavaFunctionRegistry>();
        engine::JavaBridge::setJavaSide(registry_);
        previousObserver_ = engine::JavaLocalRef::setObserver(
            [this](const std::string& event) { references_.push_back(event); });
    }
    void TearDown() override {
        engine::JavaLocalRef::setObserver(previousObserver_);
        engine::JavaBridge::setJavaSide(nullptr);
    }

    // Registers a function that records its arguments and answers `answer`.
    void record(const char* name, const char* signature, Value answer) {
        // The function keeps the name as a bare pointer, so it must be a literal or something else
        // that outlives the registration. A failed assertion here leaves only this helper; the
        // test itself goes on.
        ASSERT_TRUE(registry_->registerFunction(
            kClass, name, signature, [this, name, answer](const std::vector<Value>& args) {
                // Builds the same form the tests expect, for example "scale(f2.50, 3)".
                std::string call = std::string(name) + "(";
                for (std::size_t i = 0; i < args.size(); ++i)
                    call += (i ? ", " : "") + show(args[i]);
                // Pushed without a lock, so functions made by this helper may not be called from
                // several threads at once.
                calls_.push_back(call + ")");
                return answer;
            }));
    }

    // Goes through the bridge and not to the registry directly, so the tests also cover the
    // installed Java side. Being static, it can be called from thread functions without the
    // fixture.
    static engine::JavaStaticMethod find(const char* name, const char* signature) {
        return engine::JavaBridge::getStaticMethod(kClass, name, signature);
    }

    void expectAllReferencesDeleted() {
        // Ends at zero when there are as many deletions as creations; anything that does not begin
        // with "new " is taken as a deletion.
        int live = 0;
        for (const auto& e : references_) live += e.rfind("new ", 0) == 0 ? 1 : -1;
        EXPECT_EQ(live, 0) << ::testing::PrintToString(references_);
    }

    // One test gives this up early to show that a found method works without it.
    std::shared_ptr<engine::JavaFunctionRegistry> registry_;
    std::vector<std::string> calls_;
    std::vector<std::string> references_;
    engine::JavaLocalRef::Observer previousObserver_;
};

// A lookup against the single registered echo function, and whether it should be found.
struct Lookup {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
    bool found;
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }

class JavaFunctionRegistryLookupTest : public JavaFunctionRegistryTest,
                                       public ::testing::WithParamInterface<Lookup> {};

// Every part must be equal to what was registered. A miss gives an invalid method that refuses
// calls and makes no strings, just as with a real VM.
TEST_P(JavaFunctionRegistryLookupTest, FindsOnlyTheExactClassNameAndSignature) {
    record("echo", "(Ljava/lang/String;)Ljava/lang/String;", std::string("x"));
    const Lookup& c = GetParam();
    engine::JavaStaticMethod m =
        engine::JavaBridge::getStaticMethod(c.classPath, c.method, c.signature);
    EXPECT_EQ(m.isValid(), c.found);
    if (!c.found) {
        EXPECT_FALSE(m.callVoid());
        EXPECT_TRUE(m.newString("x").isNull());
    }
    // Holds for the found case too, since looking a function up does not run it.
    EXPECT_THAT(calls_, IsEmpty());
}

// Each failing case but the last changes one part of the key. dottedClassPath shows that dots are
// not turned into slashes, and otherSignature that the return type counts. nullName passes a null
// pointer, which must be a plain miss.
INSTANTIATE_TEST_SUITE_P(
    Lookups, JavaFunctionRegistryLookupTest,
    ::testing::Values(
        Lookup{"registered", kClass, "echo", "(Ljava/lang/String;)Ljava/lang/String;", true},
        Lookup{"otherClass", "kp/Other/Other", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
               false},
        Lookup{"dottedClassPath", "kp.Probe.Probe", "echo",
               "(Ljava/lang/String;)Ljava/lang/String;", false},
        Lookup{"otherName", kClass, "echoes", "(Ljava/lang/String;)Ljava/lang/String;", false},
        Lookup{"otherSignature", kClass, "echo", "(Ljava/lang/String;)V", false},
        Lookup{"nullName", kClass, nullptr, "()V", false}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return info.param.name; });

// In order: no return type, an unknown type letter, an empty class name after L, something after
// the return type, no function, and no class. Each is refused with one log line, which makes six.
TEST_F(JavaFunctionRegistryTest, RefusesMalformedRegistrations) {
    engine::LogCapture log;
    const auto answer = [](const std::vector<Value>&) { return Value(); };
    EXPECT_FALSE(registry_->registerFunction(kClass, "a", "()", answer));
    EXPECT_FALSE(registry_->registerFunction(kClass, "b", "(Q)V", answer));
    EXPECT_FALSE(registry_->registerFunction(kClass, "c", "(L;)V", answer));
    EXPECT_FALSE(registry_->registerFunction(kClass, "d", "()VV", answer));
    EXPECT_FALSE(registry_->registerFunction(kClass, "e", "()V", nullptr));
    EXPECT_FALSE(registry_->registerFunction("", "f", "()V", answer));
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("cannot register kp/Probe/Probe.a()"));
    // This signature is fine and only the function was null, so the refusal must have left no
    // entry behind.
    EXPECT_FALSE(registry_->hasFunction(kClass, "e", "()V"));
    EXPECT_FALSE(find("a", "()").isValid());
}

// Covers each argument kind the calls can carry, and then nulls in place of the two references.
TEST_F(JavaFunctionRegistryTest, PassesArgumentsOfEveryKindAsNativeValues) {
    record("all", "(ZIFLjava/lang/String;[Ljava/lang/String;)V", Value());
    {
        engine::JavaStaticMethod m = find("all", "(ZIFLjava/lang/String;[Ljava/lang/String;)V");
        ASSERT_TRUE(m.isValid());
        engine::JavaLocalRef text = m.newString("\xE4\xB8\xAD \xF0\x9F\x98\x80");
        engine::JavaLocalRef array = m.newStringArray(3);
        engine::JavaLocalRef first = m.newString("first");
        EXPECT_TRUE(m.setArrayElement(array, 0, first));
        // Index 1 is left unset. A list of std::string has no null, so the function sees "" there.
        EXPECT_TRUE(m.setArrayElement(array, 2, text));
        engine::LogCapture log;
        EXPECT_FALSE(m.setArrayElement(array, 3, first));
        // Refused without a log line; the check below expects only the one for index 3.
        EXPECT_FALSE(m.setArrayElement(array, 1, array));  // an array is no string
        EXPECT_THAT(log.lines(), ElementsAre("JavaBridge: index 3 is outside array String[3]"));
        EXPECT_TRUE(m.callVoid({true, -7, 2.5f, text, array}));
        // A null reference passes as a Java null.
        EXPECT_TRUE(m.callVoid({false, 0, 0.0f, engine::JavaLocalRef(), engine::JavaLocalRef()}));
    }
    // An unset slot shows as "", while a null array shows as null and not as an empty list.
    EXPECT_THAT(calls_, ElementsAre("all(true, -7, f2.50, \"\xE4\xB8\xAD \xF0\x9F\x98\x80\", "
                                    "[\"first\", \"\", \"\xE4\xB8\xAD \xF0\x9F\x98\x80\"])",
                                    "all(false, 0, f0.00, null, null)"));
    // No class references appear, since there is no Java class behind the registry. The three
    // handles go in reverse order of declaration, and the null references leave no events.
    EXPECT_THAT(references_, ElementsAre("new string \"\xE4\xB8\xAD \xF0\x9F\x98\x80\"",
                                         "new array String[3]", "new string \"first\"",
                                         "delete string \"first\"", "delete array String[3]",
                                         "delete string \"\xE4\xB8\xAD \xF0\x9F\x98\x80\""));
}

// One function for each result type. The last two answer something other than the declared type
// without it being an error.
TEST_F(JavaFunctionRegistryTest, AnswersTheResultsTheSignaturesDeclare) {
    record("scale", "(FI)F", 7.5f);
    record("negate", "(Z)Z", true);
    record("name", "()Ljava/lang/String;", std::string("Vocalino \xE8\xAE\xA1"));
    record("nothing", "()Ljava/lang/String;", Value());
    // A function declared V may answer anything: the value is dropped and nothing is logged.
    record("run", "()V", std::string("ignored"));
    EXPECT_FLOAT_EQ(find("scale", "(FI)F").callFloat({2.5f, 3}), 7.5f);
    EXPECT_TRUE(find("negate", "(Z)Z").callBoolean({false}));
    EXPECT_EQ(find("name", "()Ljava/lang/String;").callString(), "Vocalino \xE8\xAE\xA1");
    engine::LogCapture log;
    // Null is a proper answer for a string method and reads as "", so the log must stay empty. For
    // a boolean method it is reported, as the wrong-answer cases show.
    EXPECT_EQ(find("nothing", "()Ljava/lang/String;").callString(), "");
    EXPECT_TRUE(find("run", "()V").callVoid());
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(calls_,
                ElementsAre("scale(f2.50, 3)", "negate(false)", "name()", "nothing()", "run()"));
}

// A pointer converts to bool by a built-in conversion, which overload resolution prefers to
// building a std::string. With a plain std::variant under the older rules the answer would
// therefore be true, and callString would refuse it.
TEST_F(JavaFunctionRegistryTest, ALiteralAnswerIsAString) {
    // A host writes the answer as a literal; it must not turn into a bool.
    ASSERT_TRUE(
        registry_->registerFunction(kClass, "name", "()Ljava/lang/String;",
                                    [](const std::vector<Value>&) -> Value { return "Vocalino"; }));
    EXPECT_EQ(find("name", "()Ljava/lang/String;").callString(), "Vocalino");
}

// An answer whose type does not fit the declared return type, and the line that must be logged for
// it.
struct WrongAnswer {
    const char* name;
    const char* signature;
    // F calls for a float and Z for a boolean; any other letter calls for a string.
    char call;
    Value answer;
    const char* logLine;
};

void PrintTo(const WrongAnswer& c, std::ostream* os) { *os << c.name; }

class JavaFunctionRegistryWrongAnswerTest : public JavaFunctionRegistryTest,
                                            public ::testing::WithParamInterface<WrongAnswer> {};

// The type of an answer is known only after the function has run. So the call is recorded once and
// then reported, unlike wrong arguments, which stop it beforehand.
TEST_P(JavaFunctionRegistryWrongAnswerTest, IsReportedAndGivesTheNeutralResult) {
    const WrongAnswer& c = GetParam();
    record("f", c.signature, c.answer);
    engine::LogCapture log;
    engine::JavaStaticMethod m = find("f", c.signature);
    switch (c.call) {
        case 'F':
            EXPECT_EQ(m.callFloat(), 0.0f);
            break;
        case 'Z':
            EXPECT_FALSE(m.callBoolean());
            break;
        default:
            EXPECT_EQ(m.callString(), "");
            break;
    }
    EXPECT_THAT(log.lines(), ElementsAre(c.logLine));
    EXPECT_THAT(calls_, ElementsAre("f()"));
}

// The int 3 is not widened to 3.0f: the answer must hold exactly the declared type.
INSTANTIATE_TEST_SUITE_P(
    Answers, JavaFunctionRegistryWrongAnswerTest,
    ::testing::Values(
        WrongAnswer{"intForFloat", "()F", 'F', 3,
                    "JavaBridge: the native kp/Probe/Probe.f()F did not answer a float"},
        WrongAnswer{"nullForBoolean", "()Z", 'Z', Value(),
                    "JavaBridge: the native kp/Probe/Probe.f()Z did not answer a boolean"},
        WrongAnswer{"arrayForString", "()Ljava/lang/String;", 'S', std::vector<std::string>{"a"},
                    "JavaBridge: the native kp/Probe/Probe.f()Ljava/lang/String; did not answer "
                    "a string"}),
    [](const ::testing::TestParamInfo<WrongAnswer>& info) { return info.param.name; });

// The first call has too few arguments and the second has a float for I. The third has fitting
// arguments but asks for a boolean, so its log line names the return type. All three are stopped
// before the function runs.
TEST_F(JavaFunctionRegistryTest, ArgumentsThatDoNotFitTheSignatureNeverReachTheFunction) {
    record("scale", "(FI)F", 1.0f);
    engine::LogCapture log;
    engine::JavaStaticMethod m = find("scale", "(FI)F");
    EXPECT_EQ(m.callFloat({2.5f}), 0.0f);
    EXPECT_EQ(m.callFloat({2.5f, 3.0f}), 0.0f);
    EXPECT_FALSE(m.callBoolean({2.5f, 3}));
    EXPECT_THAT(log.lines(),
                ElementsAre("JavaBridge: the arguments do not match kp/Probe/Probe.scale(FI)F",
                            "JavaBridge: the arguments do not match kp/Probe/Probe.scale(FI)F",
                            "JavaBridge: kp/Probe/Probe.scale(FI)F does not return Z"));
    EXPECT_THAT(calls_, IsEmpty());
}

// A found method holds on to the function it was found with. Registering again replaces the entry
// for later lookups only, so the earlier method still answers "1" and the later one "2".
TEST_F(JavaFunctionRegistryTest, AFoundMethodOutlivesItsRegistrationAndTheRegistry) {
    record("version", "()Ljava/lang/String;", std::string("1"));
    engine::JavaStaticMethod before = find("version", "()Ljava/lang/String;");
    record("version", "()Ljava/lang/String;", std::string("2"));
    engine::JavaStaticMethod after = find("version", "()Ljava/lang/String;");
    // The bridge and the fixture each hold the registry, so both have to let go of it. The
    // functions still use the fixture's list of calls, which outlives them here.
    engine::JavaBridge::setJavaSide(nullptr);
    registry_.reset();
    EXPECT_EQ(before.callString(), "1");
    EXPECT_EQ(after.callString(), "2");
}

// Setting null does not leave the bridge without a Java side: it returns to the JNI one, so
// getJavaSide is still not null afterwards.
TEST_F(JavaFunctionRegistryTest, WithoutItTheBridgeIsBackOnTheJavaVm) {
    record("run", "()V", Value());
    EXPECT_EQ(engine::JavaBridge::getJavaSide(), registry_);
    engine::JavaBridge::setJavaSide(nullptr);
    // This program has no VM: the JNI side finds nothing.
    EXPECT_FALSE(engine::JavaBridge::hasJavaVM());
    EXPECT_FALSE(find("run", "()V").isValid());
    EXPECT_NE(engine::JavaBridge::getJavaSide(), nullptr);
}

// Four threads look the function up and call it 200 times each while this thread registers it 200
// times more. Were the old entry removed before the new one was in place, some lookup could miss
// and the count would fall short of 800.
TEST_F(JavaFunctionRegistryTest, ThreadsLookUpAndCallWhileTheHostRegisters) {
    // Counts atomically, and the function is written here because record() adds to an unguarded
    // list.
    std::atomic<int> answered{0};
    const auto run = [&answered](const std::vector<Value>&) {
        ++answered;
        return Value();
    };
    ASSERT_TRUE(registry_->registerFunction(kClass, "run", "()V", run));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                engine::JavaStaticMethod m = find("run", "()V");
                EXPECT_TRUE(m.callVoid());
            }
        });
    }
    // Replacing the function while they call loses no call.
    for (int i = 0; i < 200; ++i) registry_->registerFunction(kClass, "run", "()V", run);
    // Joining first makes the count final and keeps the counter alive for as long as a thread may
    // use it.
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), 800);
}

// ---- Signatures, as both sides read them ------------------------------------

struct Signature {
    // Also serves as the printed form of the parameter, as these cases have no names.
    const char* text;
    bool wellFormed;
    // One letter for each argument. Objects and arrays both become L, whatever they hold.
    const char* kinds;
    // The full type text and not a single letter, so an array of strings keeps its bracket and
    // class name.
    const char* returns;
};

void PrintTo(const Signature& c, std::ostream* os) { *os << c.text; }

class JavaSignatureTest : public ::testing::TestWithParam<Signature> {};

// A signature that is refused must leave both parts empty, even if some arguments were read before
// the error, as in "(I".
TEST_P(JavaSignatureTest, ReadsArgumentKindsAndReturnType) {
    const Signature& c = GetParam();
    engine::JavaSignature s;
    EXPECT_EQ(s.parse(c.text), c.wellFormed);
    EXPECT_EQ(s.getArgumentKinds(), c.kinds);
    EXPECT_EQ(s.getReturnType(), c.returns);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JavaSignatureTest,
    ::testing::Values(Signature{"()V", true, "", "V"},
                      Signature{"(FFFFFFFFLjava/lang/String;)V", true, "FFFFFFFFL", "V"},
                      Signature{"([Ljava/lang/String;Ljava/lang/String;)V", true, "LL", "V"},
                      Signature{"([[IJD)[Ljava/lang/String;", true, "LJD", "[Ljava/lang/String;"},
                      Signature{"(Z)Z", true, "Z", "Z"}, Signature{"", false, "", ""},
                      Signature{"V", false, "", ""}, Signature{"()", false, "", ""},
                      Signature{"(V)V", false, "", ""},
                      Signature{"(Ljava/lang/String)V", false, "", ""},
                      Signature{"([)V", false, "", ""}, Signature{"()[V", false, "", ""},
                      Signature{"(I", false, "", ""}));

}  // namespace
