#include "plaz/reader_fixture.h"

#include "plaz/HSCPlazMgr.h"
#include "plaz/HSCPlazPathMgr.h"
#include "plaz/model/reader/HSCPlazConfigReader.h"
#include "plaz/model/reader/HSCPlazJsonDocument.h"
#include "plaz/model/reader/HSCPlazJsonReadWriteUtils.h"
#include "plaz/model/reader/HSCPlazLocalDBReader.h"
#include "plaz/model/reader/HSCPlazQItemCatalogReader.h"
#include "plaz/model/reader/HSCPlazQItemReader.h"
#include "plaz/model/reader/HSCPlazQStoreReader.h"
#include "plaz/model/reader/HSCPlazReader.h"
#include "support/HUTFile.h"

#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>

#include <functional>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Strings = std::vector<std::string>;
using Utils = HSCPlazJsonReadWriteUtils;

namespace {

struct Reader {
    const char* name;
    std::function<bool(const std::string&)> parse;
    bool resultForUnreadable;
};

template <typename R, typename Model> bool parseInto(const std::string& file) {
    Model model;
    return R().parse(file, &model);
}

bool parseCatalog(const std::string& file) {
    HSCPlazModel hub;
    HSCPlazQStoreModel store;
    return HSCPlazQItemCatalogReader().parse(file, &hub, &store);
}

const Reader readers[] = {
    {"hub", parseInto<HSCPlazReader, HSCPlazModel>, true},
    {"config", parseInto<HSCPlazConfigReader, HSCPlazCfgModel>, false},
    {"store", parseInto<HSCPlazQStoreReader, HSCPlazQStoreModel>, false},
    {"catalog", parseCatalog, false},
    {"item", parseInto<HSCPlazQItemReader, HSCPlazQItemModel>, false},
    {"database", parseInto<HSCPlazLocalDBReader, HSCPlazModel>, false},
};

// Every member that any reader looks for, with this value.
std::string withEveryMember(const std::string& value) {
    std::string members;
    for (const char* key : {"_major",
                            "_minor",
                            "qstores",
                            "items",
                            "name",
                            "root",
                            "config",
                            "revisions",
                            "categories",
                            "commit-id",
                            "is_private",
                            "remote_repository",
                            "schema_version",
                            "toolchain",
                            "authentication",
                            "supported_products",
                            "supported_releases",
                            "product_name",
                            "remote",
                            "multi_revision_supported",
                            "infra",
                            "dependencies",
                            "search-keywords",
                            "is_active",
                            "logo",
                            "product",
                            "user_repository",
                            "reference_count",
                            "is_latest"})
        members += (members.empty() ? "\"" : ", \"") + std::string(key) + "\": " + value;
    return "{" + members + "}";
}

} // namespace

// A reader that throws, crashes, or gives another result than the others for a file that is no JSON.
TEST_F(ReaderTest, surviveEveryFile) {
    setParam("plaz.enableSchemaValidation", false);
    const Strings malformed = {"",
                               "{\"plaz\": {\"qstores\": [{\"na",
                               std::string(100000, '['),
                               "{\"plaz\": 1e999999}",
                               "{\"plaz\": \"\xff\xfe\"}",
                               "{\"plaz\": {}} x"};
    Strings wellFormed = {"null", "[1, 2]", "{\"plaz\": {\"schema_version\": {\"_major\": 99999999999999999999}}}",
                          "{\"plaz\": {\"qstores\": {}}, \"plaz\": [], \"config\": 1, \"config\": {}}"};
    for (const char* value : {"null", "7", "\"x\"", "[]", "[null, 1, \"x\", [], {}]", "{}"}) {
        const std::string once = withEveryMember(value);
        const std::string twice = withEveryMember("[" + once + "]");
        for (const std::string& inner : {once, twice, withEveryMember(once), withEveryMember("[" + twice + "]")})
            wellFormed.push_back("{\"plaz\": " + inner + ", \"catalog\": " + inner + ", \"config\": " + inner + "}");
    }
    const std::string dir = temp.makeDir("directory");
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        for (const std::string& file : {dir, temp.path("missing.json")}) {
            EXPECT_EQ(reader.parse(file), reader.resultForUnreadable);
            EXPECT_THAT(takeMessages(), ElementsAre("12-101 " + file));
        }
        for (const std::string& text : malformed) {
            const std::string file = temp.write("file.json", text);
            EXPECT_TRUE(reader.parse(file)) << text.substr(0, 40);
            EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr("12-102 " + file + "|line 1, column")))
                << text.substr(0, 40);
        }
        for (const std::string& text : wellFormed) {
            EXPECT_TRUE(reader.parse(temp.write("file.json", text))) << text;
            for (const std::string& message : takeMessages())
                EXPECT_TRUE(message.find("17-216") == 0) << message << text; // nothing but refusals of what "x" names
        }
    }
    EXPECT_FALSE(HSCPlazReader().parse(dir, nullptr) || HSCPlazConfigReader().parse(dir, nullptr) ||
                 HSCPlazQStoreReader().parse(dir, nullptr) || HSCPlazQItemReader().parse(dir, nullptr) ||
                 HSCPlazLocalDBReader().parse(dir, nullptr) ||
                 HSCPlazQItemCatalogReader().parse(dir, nullptr, nullptr));
    EXPECT_THAT(takeMessages(), IsEmpty());
}

// Stores doubled, reset by an entry that does not mention a field, or lost.
TEST_F(ReaderTest, hubUpdatesStores) {
    HSCPlazModel hub;
    const std::string file =
        temp.write("plaz.json", R"({"_major": 1, "_minor": 0, "plaz": {"commit-id": "c0ffee", "qstores": [
        {"name": "a", "display_name": "A", "description": "d", "url": "https://example.org/a.git", "is_private": true,
         "config": {"root": "ra", "metadata_file": "s.json", "item_root": "i", "script_root": "s", "store_type": "board",
                    "install_loc": "loc"}},
        {"name": "b", "url": "https://example.org/b.git"},
        {"name": "a", "url": "https://example.org/new.git", "display_name": 5}]}})");
    setParam("plaz.enableSchemaValidation", false);
    ASSERT_TRUE(HSCPlazReader().parse(file, &hub));
    ASSERT_TRUE(HSCPlazReader().parse(file, &hub)); // again into the same model
    EXPECT_THAT(takeMessages(), IsEmpty());
    EXPECT_EQ(hub.getCommitId(), "c0ffee");
    ASSERT_EQ(hub.getStores().size(), 2u);
    const HSCPlazQStoreModel& a = *hub.getStores()[0];
    EXPECT_THAT(
        (Strings{a.getName(), a.getDisplayName(), a.getDescription(), a.getUrl(), a.getRoot(), a.getMetadataFile(),
                 a.getItemRoot(), a.getScriptRoot(), a.getStoreType(), a.getInstallLocation()}),
        ElementsAre("a", "", "d", "https://example.org/new.git", "ra", "s.json", "i", "s", "board", "loc"));
    EXPECT_TRUE(a.isPrivateRepository());
    EXPECT_EQ(hub.findStore("b")->getRoot(), "");
}

// A hub file that makes the hub write or run something outside its directories.
TEST_F(ReaderTest, hubRefusesUnsafeStores) {
    setParam("plaz.enableSchemaValidation", false);
    HSCPlazModel hub;
    HSCPlazReader().parse(temp.write("plaz.json", R"({"plaz": {"qstores": [
        {"name": "up", "config": {"root": "../../x"}}, {"name": "abs", "config": {"metadata_file": "/etc/passwd"}},
        {"name": "run", "url": "ext::sh -c x"}, {"name": "option", "url": "--upload-pack=x"}, {"url": "https://h/x.git"},
        {"name": "secret", "url": "foo://user:token@host/x"}, {"name": "good", "config": {"root": "good"}}]}})"),
                          &hub);
    EXPECT_THAT(takeMessages(),
                ElementsAre("17-2161 up|its root \"../../x\" is not a path inside the store",
                            "17-2161 abs|its metadata_file \"/etc/passwd\" is not a path inside the store",
                            "17-2161 run|its url \"ext::sh -c x\" is not an address that git may be given",
                            "17-2161 option|its url \"--upload-pack=x\" is not an address that git may be given",
                            "17-2161 |it has no name",
                            "17-2161 secret|its url \"foo://***@host/x\" is not an address that git may be given"));
    ASSERT_EQ(hub.getStores().size(), 1u);
    EXPECT_EQ(hub.getStores()[0]->getName(), "good");
}

// Defaults overwritten by members that are not there, a mode misread, repositories out of order.
TEST_F(ReaderTest, config) {
    HSCPlazCfgModel defaults;
    EXPECT_TRUE(HSCPlazConfigReader().parse(temp.write("other.json", "{\"config\": {\"root\": \"x\"}}"), &defaults));
    EXPECT_THAT((Strings{defaults.getRoot(), defaults.getMetadataFile(), defaults.getStoresRoot()}),
                ElementsAre("plaz", "plaz.json", "storesdata"));
    EXPECT_EQ(defaults.getPlazRepoCfgModel(), nullptr);

    HSCPlazCfgModel config;
    HSCPlazConfigReader().parse(temp.write("config.json", R"({"plaz": {"schema_version": {"_minor": 2},
        "remote_repository": {"authentication": {"user_token": "t", "mode": "oauth_2_0", "user_id": "u", "certificate": "c"},
                              "url": "https://hub", "toolchain": {"version": "2.45", "tool": "git"}},
        "qstores": [{"url": "1", "authentication": {"mode": "ssh"}}, {"url": "2", "authentication": {"mode": "SSH2"}},
                    {"url": "3", "authentication": {"mode": "Basic"}}, {"authentication": {"mode": "OAuth_1_0"}},
                    {"authentication": {"mode": "AWS_signature"}}, {"authentication": {"mode": 4}}],
        "gda_data_root": "/gda", "app_data_root": "/app", "config": {"stores_root": "s", "root": 5}}})"),
                                &config);
    const HSCPlazRepoCfgModel& hub = *config.getPlazRepoCfgModel();
    EXPECT_THAT((Strings{hub.getUrl(), hub.getTool(), hub.getToolVersion(), hub.getUserId(), hub.getUserToken(),
                         hub.getCertificate()}),
                ElementsAre("https://hub", "git", "2.45", "u", "t", "c"));
    EXPECT_EQ(hub.getAuthMode(), HSCPlazTypes::OAUTH_2_0);
    std::vector<int> modes;
    for (const auto& repo : config.getStoreRepoCfgModels()) modes.push_back(repo->getAuthMode());
    EXPECT_THAT(modes, ElementsAre(4, 0, 1, 2, 5, 0));
    EXPECT_EQ(config.getStoreRepoCfgModels()[1]->getUrl(), "2");
    EXPECT_THAT((Strings{config.getGDADataRoot(), config.getAppDataRoot(), config.getRoot(), config.getStoresRoot(),
                         config.getMetadataFile()}),
                ElementsAre("/gda", "/app", "", "s", "plaz.json"));
    EXPECT_EQ(config.getMajor() * 10 + config.getMinor(), 2);
    EXPECT_THAT(takeMessages(), IsEmpty());
}

// The wrong catalog or branch chosen for the running product and release.
TEST_F(ReaderTest, storeChoosesRelease) {
    const std::string r1 =
        R"({"version": "2024.1", "qitem_catalogue_file": "one", "remote_repo_branch_to_sync": "b1"})";
    const std::string fallback = R"({"version": "DEFAULT", "qitem_catalogue_file": "def", "catalog_revision": "7"})";
    const auto product = [](const std::string& name, const std::string& releases) {
        return R"({"product_name": ")" + name + R"(", "supported_releases": [)" + releases + "]}";
    };
    struct Case {
        std::string key, products, version, catalog, branch;
        bool productSpecific;
    };
    const Case cases[] = {
        {"supported_products", product("Solvan", r1 + "," + fallback), "2024.1.0", "one", "b1", true},
        {"supported_products", product("Solvan", fallback + "," + r1), "2024.1.0", "one", "b1", true},
        {"supported_products", product("Solvan", r1 + "," + fallback), "2025.1.0", "def", "", true},
        {"SUPPORTED_PRODUCTS", product("x", fallback) + "," + product("SOLVAN", r1), "2024.1.0", "one", "b1", true},
        {"supported_products", product("Solvan", r1), "2025.1.0", "", "", true},
        {"supported_products", product("Other", r1 + "," + fallback), "2024.1.0", "", "", false},
        {"products", product("Solvan", r1), "2024.1.0", "old", "old", true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.key + each.products + each.version);
        env.set("GDA_PRODUCT_VERSION", each.version);
        HSCPlazQStoreModel store;
        store.setCatalogFile("old");
        store.setBranchToSync("old");
        store.setIsProductSpecific(true);
        const std::string text = "{\"catalog\": {\"" + each.key + "\": [" + each.products + "]}}";
        ASSERT_TRUE(HSCPlazQStoreReader().parse(temp.write("store.json", text), &store));
        EXPECT_EQ(store.getCatalogFile(), each.catalog);
        EXPECT_EQ(store.getBranchToSync(), each.branch);
        EXPECT_EQ(store.isProductSpecific(), each.productSpecific);
    }
}

// A store file whose names git or the file system would take for something else.
TEST_F(ReaderTest, storeDropsUnsafeTexts) {
    setParam("plaz.enableSchemaValidation", false);
    HSCPlazQStoreModel store;
    store.setName("s");
    HSCPlazQStoreReader().parse(temp.write("store.json", R"({"catalog": {"Remote": "ext::sh", "release": "5.1",
        "script_root": "scripts", "item_root": "../items", "current_branch": "-b", "supported_products": [{"product_name":
        "solvan", "supported_releases": [{"version": "2024.2", "qitem_catalogue_file": "../../c.json",
        "remote_repo_branch_to_sync": "--exec=x", "catalog_revision": "3"}]}]}})"),
                                &store);
    EXPECT_THAT((Strings{store.getRemote(), store.getRelease(), store.getScriptRoot(), store.getItemRoot(),
                         store.getCurrentBranch(), store.getCatalogFile(), store.getBranchToSync(),
                         store.getCatalogRevision()}),
                ElementsAre("", "5.1", "scripts", "", "", "", "", "3"));
    EXPECT_TRUE(store.isProductSpecific()); // what is installed stays usable
    EXPECT_EQ(takeMessages().size(), 5u);
}

// Catalog values lost, dependencies doubled by a second reading, wrong elements taken.
TEST_F(ReaderTest, itemFile) {
    setParam("plaz.enableSchemaValidation", false);
    HSCPlazQItemModel item;
    item.setName("led");
    item.setCompany("acme");
    const std::string bare = temp.write("bare.json", R"({"config": {"items": [{}, {"infra": []}], "_major": "1"}})");
    ASSERT_TRUE(HSCPlazQItemReader().parse(bare, &item));
    EXPECT_EQ(item.getName() + item.getCompany(), "ledacme");

    const std::string file =
        temp.write("item.json", R"({"config": {"items": [{"infra": {"display": "LED", "description": "d",
        "company": 3, "company_display": "Acme", "author": "me", "category": "c", "revision": "1.1", "logo": "l/led.png",
        "website": "https://example.org", "dependencies": [{"item": "i", "store": "s", "revision": "2"}, 4],
        "search-keywords": ["a", 1, null, "b"], "categories": ["x", {}], "is_active": true, "name": ""}}]}})");
    ASSERT_TRUE(HSCPlazQItemReader().parse(file, &item));
    ASSERT_TRUE(HSCPlazQItemReader().parse(file, &item));
    EXPECT_THAT((Strings{item.getName(), item.getDisplayName(), item.getDescription(), item.getCompany(),
                         item.getCompanyDisplayName(), item.getAuthor(), item.getCategory(), item.getRevision(),
                         item.getLogo(), item.getWebsite()}),
                ElementsAre("led", "LED", "d", "", "Acme", "me", "c", "1.1", "l/led.png", "https://example.org"));
    EXPECT_THAT(item.getSearchKeywords(), ElementsAre("a", "b"));
    EXPECT_THAT(item.getCategories(), ElementsAre("x"));
    EXPECT_TRUE(item.isActive());
    ASSERT_EQ(item.getDependencies().size(), 1u);
    const HSCPlazQItemDependency& dependency = *item.getDependencies()[0];
    EXPECT_EQ(dependency.getStore() + dependency.getItem() + dependency.getRevision(), "si2");

    HSCPlazQItemReader().parse(temp.write("bad.json", R"({"config": {"items": [{"infra": {"logo": "../../x",
        "revision": "a/b"}}]}})"),
                               &item);
    EXPECT_THAT(takeMessages(), ElementsAre("17-2160 led|its logo \"../../x\" is not a path inside the store",
                                            "17-2160 led|its revision \"a/b\" is not a plain folder name"));
    EXPECT_EQ(item.getLogo() + item.getRevision(), "l/led.png1.1");
    EXPECT_TRUE(item.getDependencies().empty());
}

// One document for many files: leftovers of the last file, a file that leads out of its directory, noise about a
// missing one.
TEST_F(ReaderTest, itemFilesBelowADirectory) {
    const auto infra = [](const std::string& members) {
        return R"({"config": {"items": [{"infra": {"name": "n")" + members + "}}]}}";
    };
    temp.write("store/a/item.json", infra(", \"author\": \"" + std::string(100000, 'x') + "\""));
    temp.write("store/b/item.json", infra(""));
    temp.write("store/c/item.json", "{");
    temp.write("outside.json", infra(", \"author\": \"me\""));
    boost::filesystem::create_symlink(temp.path("outside.json"), temp.path("store/link.json"));
    const HIOStream::Root root(temp.path("store"));
    HSCPlazJsonDocument document;
    const std::pair<const char*, HIOStream::Status> files[] = {
        {"a/item.json", HIOStream::Status::ok},         {"b/item.json", HIOStream::Status::ok},
        {"c/item.json", HIOStream::Status::ok},         {"b/item.json", HIOStream::Status::ok},
        {"none/item.json", HIOStream::Status::missing}, {"link.json", HIOStream::Status::outside},
        {"b", HIOStream::Status::notRegular},
    };
    for (const auto& [name, expected] : files) {
        HSCPlazQItemModel item;
        EXPECT_EQ(HSCPlazQItemReader().parseBelow(root, name, document, &item), expected) << name;
        EXPECT_EQ(document.getRoot().IsNull(), !document.isParsed()) << name;
        EXPECT_EQ(item.getAuthor().size(), std::string(name) == "a/item.json" ? 100000u : 0u) << name;
    }
    EXPECT_THAT(takeMessages(),
                ElementsAre(HasSubstr("12-102 " + temp.path("store/c/item.json")), "12-101 " + temp.path("store/b")));
}

// A file passed that the hub cannot use, or the reverse.
TEST_F(ReaderTest, fileChecks) {
    const std::string good = temp.write("good.json", "{\"_major\": -1, \"_minor\": 12}");
    const std::string bad = temp.write("bad.json", "{");
    const std::string container = temp.path("protected.json");
    ASSERT_TRUE(HIOStream::writeContainer(container, "no JSON at all"));
    EXPECT_TRUE(Utils::isJsonFileValid(good) && Utils::isJsonFileValid(container));
    EXPECT_FALSE(Utils::isJsonFileValid("") || Utils::isJsonFileValid(temp.path()) || Utils::isJsonFileValid(bad));
    std::vector<MsgSeverity> severities;
    for (const auto& message : messages) severities.push_back(message.severity);
    EXPECT_THAT(severities, ElementsAre(MsgSeverity::fileError, MsgSeverity::fileError, MsgSeverity::fileWarning));
    EXPECT_THAT(takeMessages(),
                ElementsAre("17-2137 ", "17-2138 " + temp.path(), HasSubstr("17-2140 " + bad + "|line 1")));
    setParam("plaz.enableJsonFileValidation", false);
    EXPECT_TRUE(Utils::isJsonFileValid(temp.path("missing")));

    struct Case {
        const char* text;
        const char* version;
    };
    for (const Case& each : {Case{"{\"_major\": -1, \"_minor\": 12}", "-1.12"}, Case{"{}", "0.0"}, Case{"[]", "0.0"},
                             Case{"{\"_major\": \"3\", \"_minor\": 1e99}", "0.0"}}) {
        std::string major, minor;
        EXPECT_TRUE(Utils::inferFileVersion(temp.write("v.json", each.text), major, minor));
        EXPECT_EQ(major + "." + minor, each.version) << each.text;
    }
    std::string major = "kept", minor;
    EXPECT_FALSE(Utils::inferFileVersion(bad, major, minor) || Utils::inferFileVersion(temp.path("no"), major, minor));
    EXPECT_EQ(major, "kept");

    const std::string dir = HSCPlazMgr::getInstance().getPathMgr()->getSchemaRoot() + "/schemas/json/";
    EXPECT_EQ(Utils::getPlazJsonSchemaFile(good), dir + "plaz_-1_12.json");
    EXPECT_EQ(Utils::getQStoreJsonSchemaFile(temp.write("v.json", "{\"_major\": 1}")), dir + "qstore_1_0.json");
    EXPECT_EQ(Utils::getQItemCatalogJsonSchemaFile(temp.write("v.json", "{}")), dir + "qitem_catalog_0_0.json");
    EXPECT_EQ(Utils::getQItemJsonSchemaFile(temp.write("v.json", "{}")), dir + "qitem_0_0.json");
    EXPECT_EQ(Utils::getLocalDBJsonSchemaFile(), dir + "plaz_local_db.json");
}
