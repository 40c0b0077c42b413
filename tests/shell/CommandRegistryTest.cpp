// The command registry: running by id, the enabled predicate, errors reaching the reporter, and the
// start-up check that every control's command exists.

#include "shell/core/CommandRegistry.h"
#include "shell/core/ErrorBoxText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using qf::shell::CommandId;
using qf::shell::CommandRegistry;

namespace ids {
QF_COMMAND_ID(SaveClick)
QF_COMMAND_ID(UndoClick)
QF_COMMAND_ID(MissingClick)
}  // namespace ids

std::string s(const QString &text)
{
    return text.toStdString();
}

struct Registry : ::testing::Test {
    QStringList reported;
    CommandRegistry registry{[this](const QString &message) { reported << message; }};
};

TEST(CommandId, IsNamedAsDeclared)
{
    EXPECT_EQ(ids::SaveClick.name(), "SaveClick");
    EXPECT_EQ(ids::SaveClick, CommandId("SaveClick"));
    EXPECT_FALSE(ids::SaveClick == ids::UndoClick);
    EXPECT_TRUE(CommandId().isNull());
}

TEST_F(Registry, RunsTheCommandOfAnIdWithItsSender)
{
    QObject sender;
    QObject *seen = nullptr;
    int undos = 0;
    registry.add(ids::SaveClick, [&](QObject *from) { seen = from; });
    registry.add(ids::UndoClick, [&](QObject *) { ++undos; });
    EXPECT_TRUE(registry.run(ids::SaveClick, &sender));
    EXPECT_EQ(seen, &sender);
    EXPECT_EQ(undos, 0);
    // An id built from the same name at run time finds the same command.
    EXPECT_TRUE(registry.run(CommandId(std::string_view("UndoClick"))));
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(registry.run(ids::MissingClick));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(Registry, RefusesAnIdTwiceAndTheNullId)
{
    registry.add(ids::SaveClick, [](QObject *) {});
    EXPECT_THROW(registry.add(ids::SaveClick, [](QObject *) {}), std::logic_error);
    EXPECT_THROW(registry.add(CommandId(), [](QObject *) {}), std::logic_error);
}

TEST_F(Registry, ADisabledCommandDoesNothing)
{
    bool hasDocument = false;
    int saves = 0;
    registry.add(
        ids::SaveClick, [&](QObject *) { ++saves; }, [&] { return hasDocument; });
    registry.add(ids::UndoClick, [](QObject *) {});
    EXPECT_FALSE(registry.isEnabled(ids::SaveClick));
    EXPECT_TRUE(registry.run(ids::SaveClick));
    EXPECT_EQ(saves, 0);
    // The predicate is asked each time: the state it reads may change.
    hasDocument = true;
    EXPECT_TRUE(registry.isEnabled(ids::SaveClick));
    EXPECT_TRUE(registry.run(ids::SaveClick));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(registry.isEnabled(ids::UndoClick));  // no predicate: always enabled
    EXPECT_FALSE(registry.isEnabled(ids::MissingClick));
}

TEST_F(Registry, AnErrorEndsTheCommandAndReachesTheReporter)
{
    bool after = false;
    registry.add(ids::SaveClick, [&](QObject *) {
        throw std::runtime_error(QStringLiteral("Unable to create file \"/tmp/é\"").toStdString());
        after = true;
    });
    EXPECT_TRUE(registry.run(ids::SaveClick));
    EXPECT_FALSE(after);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(s(reported[0]), "Unable to create file \"/tmp/é\"");

    EXPECT_FALSE(registry.guard([] { throw std::runtime_error("find failed"); }));
    EXPECT_TRUE(registry.guard([] {}));
    EXPECT_EQ(reported.size(), 2);
}

// Hooks the modules add run before every command and guarded action, in the order added, but not before
// the commands and actions those run themselves; a hook's error ends the command before it starts.
TEST_F(Registry, BeforeEachHooksRunInOrderBeforeOutermostCommands)
{
    std::vector<std::string> log;
    registry.addBeforeEach(QStringLiteral("replace"), [&] { log.push_back("replace"); });
    registry.addBeforeEach(QStringLiteral("convert"), [&] { log.push_back("convert"); });
    registry.add(ids::UndoClick, [&](QObject *) { log.push_back("undo"); });
    registry.add(ids::SaveClick, [&](QObject *) {
        log.push_back("save");
        registry.run(ids::UndoClick);
        registry.guard([&] { log.push_back("inner action"); });
    });
    EXPECT_TRUE(registry.run(ids::SaveClick));
    EXPECT_EQ(log, (std::vector<std::string>{"replace", "convert", "save", "undo", "inner action"}));
    log.clear();
    EXPECT_TRUE(registry.guard([&] { log.push_back("dialog event"); }));
    EXPECT_EQ(log, (std::vector<std::string>{"replace", "convert", "dialog event"}));

    // Removing one leaves the others; removing a name never added changes nothing.
    registry.removeBeforeEach(QStringLiteral("replace"));
    registry.removeBeforeEach(QStringLiteral("never added"));
    log.clear();
    registry.run(ids::UndoClick);
    EXPECT_EQ(log, (std::vector<std::string>{"convert", "undo"}));

    // One name, one hook: a second under it would outlive its module's removal.
    EXPECT_THROW(registry.addBeforeEach(QStringLiteral("convert"), [] {}), std::logic_error);
    EXPECT_THROW(registry.addBeforeEach(QStringLiteral("empty"), {}), std::logic_error);

    registry.addBeforeEach(QStringLiteral("failing"), [] { throw std::runtime_error("replace all failed"); });
    log.clear();
    EXPECT_TRUE(registry.run(ids::UndoClick));
    EXPECT_EQ(log, (std::vector<std::string>{"convert"}));
    EXPECT_EQ(reported, QStringList{QStringLiteral("replace all failed")});
}

TEST_F(Registry, ReplaceKeepsTheIdAndRefusesUnknownOnes)
{
    int first = 0;
    int second = 0;
    registry.add(ids::SaveClick, [&](QObject *) { ++first; });
    registry.replace(ids::SaveClick, [&](QObject *) { ++second; });
    registry.run(ids::SaveClick);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_THROW(registry.replace(ids::MissingClick, [](QObject *) {}), std::logic_error);
}

TEST_F(Registry, RequireAllNamesEveryMissingCommand)
{
    registry.add(ids::SaveClick, [](QObject *) {});
    const CommandId wired[] = {ids::SaveClick, CommandId(), ids::SaveClick};
    EXPECT_NO_THROW(registry.requireAll(wired));
    const CommandId unwired[] = {ids::UndoClick, ids::SaveClick, ids::MissingClick};
    try {
        registry.requireAll(unwired);
        ADD_FAILURE() << "no error for commands nobody registered";
    } catch (const std::logic_error &e) {
        EXPECT_NE(std::string(e.what()).find("UndoClick MissingClick"), std::string::npos) << e.what();
    }
}

TEST(ErrorBoxText, EndsTheMessageWithAFullStopThenExplainsTheButtons)
{
    const QString tail =
        QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
    EXPECT_EQ(qf::shell::errorBoxText("Invalid stringlist index 2"), "Invalid stringlist index 2." + tail);
    EXPECT_EQ(qf::shell::errorBoxText("Done."), "Done." + tail);
}

TEST_F(Registry, ListsEveryCommandWithTheFirstDescriptionGiven)
{
    registry.add(ids::UndoClick, [](QObject *) {});
    registry.add(ids::SaveClick, [](QObject *) {});
    registry.describe(ids::SaveClick, {"&Save", "Ctrl+S", "TForm1"});
    // A button offering the same command later does not replace the menu item's text.
    registry.describe(ids::SaveClick, {"Save current file", "", "TForm1"});
    // Describing what nobody registered lists nothing, and the null id is no command.
    registry.describe(ids::MissingClick, {"Missing", "", "TForm1"});
    registry.describe(CommandId(), {"Nothing", "", "TForm1"});
    const std::vector<CommandRegistry::Listed> listed = registry.listing();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(s(listed[0].id), "SaveClick");
    EXPECT_STREQ(listed[0].description.text, "&Save");
    EXPECT_STREQ(listed[0].description.keys, "Ctrl+S");
    EXPECT_STREQ(listed[0].description.context, "TForm1");
    // Undescribed, it is listed all the same, with empty texts.
    EXPECT_EQ(s(listed[1].id), "UndoClick");
    EXPECT_STREQ(listed[1].description.text, "");
    EXPECT_STREQ(listed[1].description.keys, "");
}

TEST_F(Registry, OtherNamesRunTheirCommand)
{
    const CommandId save("file.save");
    int saves = 0;
    registry.add(
        save, [&](QObject *) { ++saves; }, [] { return true; });
    registry.alias(ids::SaveClick, save);
    registry.alias(CommandId("EnregistrerClick"), save);
    registry.alias(ids::SaveClick, save);  // the same again changes nothing
    EXPECT_TRUE(registry.contains(ids::SaveClick));
    EXPECT_TRUE(registry.isEnabled(ids::SaveClick));
    EXPECT_TRUE(registry.run(ids::SaveClick));
    EXPECT_TRUE(registry.run(CommandId("EnregistrerClick")));
    EXPECT_EQ(saves, 2);
    EXPECT_NO_THROW(registry.requireAll(std::vector<CommandId>{ids::SaveClick}));
    // The command is listed once, under its own name.
    ASSERT_EQ(registry.listing().size(), 1u);
    EXPECT_EQ(s(registry.listing()[0].id), "file.save");
    // A name may not hide a command, name two commands, or be registered as a command afterwards.
    registry.add(ids::UndoClick, [](QObject *) {});
    EXPECT_THROW(registry.alias(ids::UndoClick, save), std::logic_error);
    EXPECT_THROW(registry.alias(ids::SaveClick, ids::UndoClick), std::logic_error);
    EXPECT_THROW(registry.add(ids::SaveClick, [](QObject *) {}), std::logic_error);
    EXPECT_THROW(registry.alias(CommandId(), save), std::logic_error);
}

}  // namespace
