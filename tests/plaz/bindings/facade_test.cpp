#include "plaz/hub_fixture.h"

#include "plaz/bindings/HSCPlazHostCommands.h"
#include "plaz/bindings/HSCPlazSwigIntf.h"
#include "plaz/model/HSCPlazQItemModel.h"
#include "scripting/task_manager.h"
#include "support/HCCXPrefMgr.h"
#include "support/HUTEnv.h"
#include "support/HUTFork.h"
#include "support/HUTSysCall.h"
#include "support/HUTWait.h"

namespace {

using Facade = HSCPlazSwigIntf;
using hdi::tcltasks::task_manager;

/// A hub, and commands of a host that count how they were called; what is evaluated is noted.
class FacadeTest : public HubOnDiskTest {
protected:
    FacadeTest() {
        files.addStore("boards", "board", true)
            .item("aurora", "1.0")
            .item("aurora", "2.0")
            .item("mesa", "1.0")
            .item("both", "1.0");
        files.addStore("my tools", "ced", false).item("both", "1.0");
        files.ship();
        task_manager::eval_in_tcl_throw("namespace eval plaz {proc get_qitems args {return $args}; "
                                        "proc get_qstores args {return $args}; proc install args {llength $args}; "
                                        "proc uninstall args {error {cannot remove it}}; proc update args {return 0}; "
                                        "proc refresh_catalog args {return 1}}; proc set_param args {return $args}; "
                                        "proc set_property args {return 1}; proc current_solvan_preferences {} {}; "
                                        "set done 0",
                                        nullptr, true);
        task_manager::set_echo([this](const std::string& command) { commands.push_back(command); });
    }
    ~FacadeTest() override { task_manager::set_echo({}); }

    Names takeCommands() { return std::exchange(commands, {}); }
    static HSCPlazQStore* boards() { return hub().getStore("boards"); }
    static Names preference(const char* name) { return HCCXPrefMgr::getInstance().getDefaultXPref().getVal(name); }

    HDGUIStatus status;
    HSCPlazTypes::HSCPlazException exception;
    Names commands;
};

} // namespace

// A walk that runs off its end.
TEST_F(FacadeTest, WalkEnds) {
    HSTFwdIter<HSCPlazQItem*> items = *std::unique_ptr<const HSTFwdIter<HSCPlazQItem*>>(Facade::getItems("none"));
    EXPECT_TRUE(!items.hasNext() && !items.next());
}

// A command that differs from the typed one, a failure that is swallowed, an answer that is made up.
TEST_F(FacadeTest, ActionsAreCommands) {
    HSCPlazQItem& item = *boards()->getItem("mesa");
    EXPECT_TRUE(Facade::install(&item, status, exception));
    EXPECT_FALSE(Facade::update(&item, status, exception));
    EXPECT_EQ(thrownBy([&] { Facade::uninstall(&item, status, exception); }), "12-108");
    EXPECT_EQ(thrownText, "cannot remove it");
    EXPECT_TRUE(Facade::refreshCatalog(boards(), status, exception));
    EXPECT_EQ(takeCommands(),
              (Names{"plaz::install [plaz::get_qitems mesa]", "plaz::update [plaz::get_qitems mesa]",
                     "plaz::uninstall [plaz::get_qitems mesa]", "plaz::refresh_catalog [plaz::get_qstores boards]"}));
    HSCPlaz otherHub;
    HSCPlazQStore stranger(&otherHub);
    EXPECT_FALSE(Facade::refreshCatalog(&stranger, status, exception));
    EXPECT_FALSE(Facade::refreshCatalog(nullptr, status, exception));
    EXPECT_FALSE(Facade::install(nullptr, status, exception));
    EXPECT_EQ(exception.error_msg, "");
    EXPECT_EQ(takeCommands(), Names{});
}

// A name from a catalog that runs as a script, becomes an option, or arrives as another one; a reason that is not its.
TEST_F(FacadeTest, NamesThatTclWouldChangeAreRefused) {
    HSCPlazQItem& item = *boards()->getItem("mesa");
    for (const char* name : {"two words", "x*?", "計測", "#1", "a'b", "!~(),<>|&^%"}) {
        item.setItemName(name);
        EXPECT_TRUE(Facade::install(&item, status, exception)) << name;
        EXPECT_EQ(takeCommands(), Names{filled("plaz::install [plaz::get_qitems %]", {name})});
    }
    const std::pair<Names, const char*> refused[]{
        {{"[exit]", "a]", "$done", "a;set done 1", "a\\b", "\"a\"", "{a", "a}"}, "a character that Tcl interprets"},
        {{"a\nset done 1", "a\rb", "a\tb"}, "a line end or another control character"},
        {{"a\xC0\x80"}, "bytes that are no UTF-8"},
        {{"a  b"}, "several blanks in a row"},
        {{" a", "a "}, "with a blank"},
        {{"-installed"}, "with \"-\""}};
    for (const auto& [names, reason] : refused)
        for (const std::string& name : names) {
            item.setItemName(name);
            EXPECT_EQ(thrownBy([&] { Facade::install(&item, status, exception); }), "17-2179") << name;
            EXPECT_NE(thrownText.find(reason), std::string::npos) << thrownText;
        }
    const HSCPlazQItem empty;
    EXPECT_EQ(thrownBy([&] { Facade::update(const_cast<HSCPlazQItem*>(&empty), status, exception); }), "17-2179");
    EXPECT_EQ(task_manager::eval_in_tcl_throw("set done", nullptr, true), 0);
    EXPECT_EQ(takeCommands(), Names{}) << "nothing was run, or something quiet was shown";
}

// An action on the item of another store, a store that a host's commands do not know, one that arrives as another.
TEST_F(FacadeTest, NameInSeveralStoresMeansTheItemOfOne) {
    HSCPlazQItem& item = *hub().getStore("my tools")->getItem("both");
    for (const auto action : {Facade::install, Facade::uninstall, Facade::update})
        EXPECT_EQ(thrownBy([&] { action(&item, status, exception); }), "17-2285");
    EXPECT_NE(thrownText.find("\"both\": boards::both, my tools::both."), std::string::npos) << thrownText;
    EXPECT_TRUE(Facade::install(boards()->getItem("aurora"), status, exception)); // in two revisions
    HSCPlazHostCommands::setTakeStore(true);
    EXPECT_TRUE(Facade::install(&item, status, exception));
    hub().getStore("my tools")->setName("my]tools");
    EXPECT_EQ(thrownBy([&] { Facade::install(&item, status, exception); }), "17-2179");
    item.setItemName("alone");
    EXPECT_TRUE(Facade::install(&item, status, exception));
    EXPECT_EQ(takeCommands(), (Names{"plaz::install [plaz::get_qitems aurora]",
                                     "plaz::install [plaz::get_qitems -store {my tools} both]",
                                     "plaz::install [plaz::get_qitems alone]"}));
}

// A failed check that is taken for an answer, a text that differs, a proxy's secret in it, an exception that comes out.
TEST_F(FacadeTest, FailedUpdateCheckIsTold) {
    const std::string text = "Error: checking for updates failed for store Sample boards, could be due to timeout or "
                             "proxy settings.\n Current proxy setting: %.\n";
    boards()->setDisplayName("Sample boards");
    EXPECT_FALSE(Facade::hasUpdate(boards(), status, exception));
    EXPECT_EQ(exception.error_msg, ""); // never refreshed: no answer, but no failure
    EXPECT_FALSE(Facade::isInstalled(boards()) || Facade::isRefreshed(boards()) || Facade::isRefreshed(nullptr));
    EXPECT_EQ(Facade::getLastRefreshTime(boards()), 0);
    writeFile(files.area("board_store") + "/.plaz/.index/.done", "");
    HUTFork::interruptAll();
    EXPECT_FALSE(Facade::hasUpdate(boards(), status, exception));
    EXPECT_EQ(exception.error_msg, ""); // cancelled
    HUTFork::clearInterrupt();
    boards()->setUrl(files.temp.path("gone"));
    EXPECT_FALSE(Facade::hasUpdate(boards(), status, exception));
    EXPECT_EQ(exception.error_msg, filled(text, {"null"}));
    Facade::setHttpProxy("http://user:token@proxy:8080");
    HUTWait::setAround([](const std::function<void()>& wait) {
        wait();
        throw "given up"; // as a front end may while git runs
    });
    EXPECT_FALSE(Facade::hasUpdate(boards(), status, exception));
    EXPECT_EQ(exception.error_msg, filled(text, {"http://***@proxy:8080"}));
    HUTWait::setAround({});
}

// A parameter that is set in the wrong product, or whose command must give a number, a preference that is half set, an
// entry taken from the wrong place.
TEST_F(FacadeTest, PreferencesFollowTheProduct) {
    EXPECT_EQ(Facade::getHttpProxy() + Facade::getQStoresPath(), "");
    Facade::setHttpProxy("proxy:1");
    EXPECT_EQ(takeCommands(), Names{"set_param plaz.http_proxy proxy:1"});
    EXPECT_EQ(thrownBy([&] { Facade::setHttpProxy("[exit]"); }), "17-2179");
    EXPECT_EQ(Facade::getHttpProxy(), "proxy:1");
    for (const char* product : {"kvq", "Another"}) {
        HUTEnv::setProduct(product, "");
        Facade::setHttpProxy(std::string("[::1]:") + product);
        EXPECT_EQ(preference("plaz.http_proxy"), Names{std::string("[::1]:") + product});
    }
    EXPECT_EQ(takeCommands(), Names{});
    EXPECT_NE(readFile(HCCXPrefMgr::getFile()).find("[::1]:Another"), std::string::npos);
    EXPECT_TRUE(Facade::setQStoresPath("/a b/c"));
    EXPECT_TRUE(Facade::setQStoresPath(""));
    EXPECT_EQ(takeCommands(), (Names{"set_property QSTORES_PATH /a b/c [current_solvan_preferences]",
                                     "set_property QSTORES_PATH  [current_solvan_preferences]"}));
    const bool isSeparator = *test_system::pathListSeparator == ';'; // the backslash, on Windows
    EXPECT_EQ(thrownBy([&] { Facade::setQStoresPath("C:\\stores"); }), isSeparator ? "nothing" : "17-2179");
    const Names accepted{"set_property QSTORES_PATH C:/stores [current_solvan_preferences]"};
    EXPECT_EQ(takeCommands(), isSeparator ? accepted : Names{});
    HCCXPrefMgr::getInstance().getDefaultXPref().setVal("QSTORES_PATH", {"", "/second", "/third"});
    EXPECT_EQ(Facade::getQStoresPath(), "/second");
}

// A URL of which a shell makes more than one word, a secret on a command line.
TEST_F(FacadeTest, RepositoryIsProbedByOneWord) {
    const std::string log = files.temp.path("probed");
    test_system::writeProgram(
        files.temp.path("bin/wget") + test_system::programSuffix,
        "printf '<%s>' \"$@\" >>" + log + "\necho >>" + log + "\ncase $3 in *gone*) exit 8 ;; esac", files.temp.path());
    files.env.set("PATH", files.temp.path("bin") + test_system::pathListSeparator + HUTEnv::getEnv("PATH"));
    const std::pair<const char*, bool> cases[]{{"https://user:token@host:8443/a/b.git", true},
                                               {"https://host/gone.git", false},
                                               {"", false},
                                               {"https://host/$(touch x)", false},
                                               {"https://host/a;touch x", false},
                                               {"https://host/a\nb", false},
                                               {"ext::sh", false}};
    for (const auto& [url, isReached] : cases) {
        boards()->setUrl(url);
        EXPECT_EQ(Facade::canAccessRepo(boards()), isReached) << url;
    }
    EXPECT_FALSE(Facade::canAccessRepo(nullptr));
    // Where the shell takes it for a variable, it is not asked for.
    const std::string percent = HUTSysCall::isPlainShellWord("%") ? "<--spider><-q><https://host/%PATH%/gone>\n" : "";
    boards()->setUrl("https://host/%PATH%/gone");
    EXPECT_FALSE(Facade::canAccessRepo(boards()));
    EXPECT_EQ(readFile(log),
              "<--spider><-q><https://host:8443/a/b.git>\n<--spider><-q><https://host/gone.git>\n" + percent);
}
