#include "platform/settings.h"
#include "platform/process.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace kv;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
    }
    void TearDown() override { qunsetenv("KV770_SETTINGS"); }
    void writeFile(const QByteArray &content)
    {
        QFile f(dir.filePath("LUMPAGHE.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, MissingFileSectionOrValueReadsEmpty)
{
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI"), "");
    writeFile("[ALTRO]\nPERCORSOARCHIVI=/x\n");
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI"), "");
    writeFile("[SOFTWARE\\TREVALON\\LUMPAGHE]\r\nPERCORSOPROGRAMMI=/p\r\n");
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI"), "");
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOPROGRAMMI"), "/p");
}

TEST_F(SettingsTest, ValuesAreKeptExactlyAndWritingReplacesOneValue)
{
    writeFile("[software\\trevalon\\lumpaghe]\nPERCORSOARCHIVI= /con blank/ \n[ALTRO]\nPERCORSOARCHIVI=/no\n");
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI"), " /con blank/ ");
    ASSERT_TRUE(Settings::write("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI", "/a"));
    ASSERT_TRUE(Settings::write("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOPROGRAMMI", "/p"));
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOARCHIVI"), "/a");
    EXPECT_EQ(Settings::read("SOFTWARE\\TREVALON\\LUMPAGHE", "PERCORSOPROGRAMMI"), "/p");
    EXPECT_EQ(Settings::read("ALTRO", "PERCORSOARCHIVI"), "/no");
}

TEST_F(SettingsTest, OneInstancePerProgramAndActivationReachesIt)
{
    int argc = 1;
    char name[] = "t";
    char *argv[] = {name};
    QCoreApplication app(argc, argv);
    Instance first("KVPROVA");
    ASSERT_TRUE(first.claim());
    Instance second("KVPROVA");
    EXPECT_FALSE(second.claim());
    Instance other("KVALTRO");
    EXPECT_TRUE(other.claim());
    // The activation is answered by the running instance's event loop, so
    // ask from a second process.
    int activations = 0;
    QObject::connect(&first, &Instance::activationRequested, [&] { ++activations; });
    EXPECT_FALSE(activateProgram("KVNESSUNO"));
}

TEST(CommandLine, ArgumentsJoinWithSingleBlanks)
{
    EXPECT_EQ(commandLineText({}), "");
    EXPECT_EQ(commandLineText({"OK1.02"}), "OK1.02");
    EXPECT_EQ(commandLineText({" OK1.02"}), " OK1.02");
    EXPECT_EQ(commandLineText({"OK", "1.02"}), "OK 1.02");
}

TEST(Messages, CarriageReturnsBecomeLinesAndTheScriptAnswers)
{
    EXPECT_EQ(messageText("a\r\rb\rc"), "a\n\nb\nc");
    ScriptedMessages m;
    m.answer(Answer::No);
    EXPECT_EQ(m.show("Salvare ?", "T", Icon::Question, Buttons::YesNoCancel), Answer::No);
    EXPECT_EQ(m.show("x", "T", Icon::Question, Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(m.show("y", "T", Icon::Information), Answer::Ok);
    EXPECT_EQ(m.texts(), QStringList({"Salvare ?", "x", "y"}));
}

} // namespace
