/*
 * Checks reading game data from a directory: which paths are accepted, how JSON is loaded and
 * validated, and the wording of errors. DataDirTest builds a fresh temporary tree with links into
 * and out of the root, and DataDir resolves names against it, returning a result that holds either
 * a value or a one-line error. JsonReader instead throws DataError with file, field path and
 * problem; DataDir::Load turns what its callback throws into such a result. SpriteIds lists the
 * sprites folder through a DataDir and keeps the files that were refused.
 */
#include "engine/data/data_loader.h"
#include "engine/data/sprite_ids.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// root/ holds the data set; outside/ sits next to it and must stay unreachable.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fortmerge-data-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards; that is
        // why it gets a writable buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "root";
        fs::create_directories(root_ / "levels" / "sub");
        fs::create_directories(base_ / "outside");
        Write("levels/b.json", R"({"price": 2})");
        Write("levels/a.json", R"({"price": 1})");
        Write("levels/notes.txt", "x");
        Write("levels/sub/c.json", "{}");
        Write("LevelData/Map.json", R"({"name": "map"})");
        // Relative to root_, so this lands in base_/outside, next to the root.
        Write("../outside/secret.json", R"({"secret": true})");
        // Four kinds of link: a folder outside, a file outside, a target that does not exist, and
        // a file inside the root, which is allowed.
        fs::create_directory_symlink(base_ / "outside", root_ / "escape");
        fs::create_symlink(base_ / "outside" / "secret.json", root_ / "link.json");
        fs::create_symlink(base_ / "outside" / "missing.json", root_ / "dangling.json");
        fs::create_symlink(root_ / "levels" / "a.json", root_ / "inside_link.json");
    }
    void TearDown() override {
        std::error_code ec;
        // Removes the links themselves and not what they point at; with an error code, a failed
        // cleanup does not throw.
        fs::remove_all(base_, ec);
    }
    // Creates the parent folders and replaces an existing file. Binary mode keeps line ends and
    // sizes exactly as given, and the temporary stream is closed at the end of the statement, so
    // the file can be read at once.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path base_, root_;
};

TEST_F(DataDirTest, PathsThatLeaveTheRootAreRefused) {
    DataDir data(root_);
    const std::string absolute = (base_ / "outside" / "secret.json").string();
    // "levels/../a.json" would stay inside the root and is refused all the same: any '..' is.
    // "escape/not_there.json" does not exist, yet it is reported as leading outside, so the link
    // is followed before existence is asked.
    struct Case {
        std::string path, problem;
    } cases[] = {
        {"../outside/secret.json", "'..' is not allowed in data paths"},
        {"levels/../../outside/secret.json", "'..' is not allowed in data paths"},
        {"levels/../a.json", "'..' is not allowed in data paths"},
        {absolute, "absolute paths are not allowed for data files"},
        {"/etc/passwd", "absolute paths are not allowed for data files"},
        {"escape/secret.json", "path leads outside the data directory"},
        {"escape/not_there.json", "path leads outside the data directory"},
        {"link.json", "path leads outside the data directory"},
        {"dangling.json", "broken symbolic link"},
    };
    for (const auto& c : cases) {
        auto resolved = data.ResolvePath(c.path);
        EXPECT_FALSE(resolved) << c.path;
        // Messages begin with the path as the caller wrote it, not with the resolved one.
        EXPECT_EQ(resolved.Error(), c.path + ": " + c.problem);
        EXPECT_EQ(data.LoadJson(c.path).Error(), c.path + ": " + c.problem);
        // Exists answers false even where the target is there, as for link.json, so it gives away
        // nothing about files outside.
        EXPECT_FALSE(data.Exists(c.path)) << c.path;
    }
}

TEST_F(DataDirTest, PathsInsideTheRootResolve) {
    DataDir data(root_ / "levels" / "..");  // the root itself may be written any way
    // The temporary folder may itself lie behind a link, so expectations are built from the
    // resolved root.
    const fs::path canonical = fs::canonical(root_);
    EXPECT_EQ(data.Root(), canonical);
    EXPECT_EQ(*data.ResolvePath("levels/a.json"), canonical / "levels" / "a.json");
    EXPECT_EQ(*data.ResolvePath("./levels//a.json"), canonical / "levels" / "a.json");
    // The result is the link's target, not the link.
    EXPECT_EQ(*data.ResolvePath("inside_link.json"), canonical / "levels" / "a.json");
    // A file that does not exist yet resolves too; whether it is there is a separate question.
    EXPECT_EQ(*data.ResolvePath("levels/new.json"), canonical / "levels" / "new.json");
    EXPECT_TRUE(data.ResolvePath(""));
    EXPECT_EQ((*data.LoadJson("inside_link.json"))["price"], 1);
}

TEST_F(DataDirTest, PlainAndLinkedPathsResolveAsTheFilesystemWould) {
    // A link to a folder inside the root, a link in the middle of a path, and names that stop
    // existing part way: the result is what resolving every link would give.
    fs::create_directory_symlink(root_ / "levels" / "sub", root_ / "sub_link");
    DataDir data(root_);
    const fs::path canonical = fs::canonical(root_);
    const char* cases[] = {"",
                           ".",
                           "./",
                           "levels",
                           "levels/",
                           "levels/.",
                           "levels/a.json",
                           "levels/a.json/",
                           "levels/a.json/x",
                           "levels/sub/c.json",
                           "sub_link/c.json",
                           "sub_link/",
                           "sub_link/none/deeper.json",
                           "inside_link.json",
                           "new/dir/",
                           "new//file.json"};
    for (const char* c : cases) {
        std::error_code ec;
        // weakly_canonical resolves the part that exists and tidies the rest as text, which makes
        // it the yardstick for names that stop existing part way.
        const fs::path expected = fs::weakly_canonical(canonical / c, ec);
        ASSERT_FALSE(ec) << c;
        auto resolved = data.ResolvePath(c);
        ASSERT_TRUE(resolved) << c << ": " << resolved.Error();
        EXPECT_EQ(*resolved, expected) << c;
    }
    // The added extension and the link work together: this reads levels/sub/c.json, an empty
    // object.
    EXPECT_EQ((*data.LoadJson("sub_link/c")).size(), 0u);
}

TEST_F(DataDirTest, ARootThatIsNotThereStillRefusesEscapes) {
    DataDir data(base_ / "missing");
    // The root's existing parent is resolved and the missing remainder appended, so the check
    // against leaving the root has a full path to work with.
    EXPECT_EQ(*data.ResolvePath("a/b.json"), fs::canonical(base_) / "missing" / "a" / "b.json");
    EXPECT_FALSE(data.ResolvePath("../root/levels/a.json"));
    EXPECT_EQ(data.LoadJson("a/b.json").Error(), "a/b.json: file not found");
}

TEST_F(DataDirTest, LoadsJsonWithOrWithoutExtension) {
    DataDir data(root_);
    auto map = data.LoadJson("LevelData/Map");
    ASSERT_TRUE(map) << map.Error();
    EXPECT_EQ((*map)["name"], "map");
    EXPECT_TRUE(data.Exists("LevelData/Map"));
    EXPECT_TRUE(data.Exists("LevelData/Map.json"));
    // Folders count as existing, although they cannot be loaded.
    EXPECT_TRUE(data.Exists("LevelData"));
    EXPECT_FALSE(data.Exists("LevelData/MapArrays/Level_001_MapArray"));
    // The error names the file that was looked for, with the extension added.
    EXPECT_EQ(data.LoadJson("LevelData/MapArrays/Level_001_MapArray").Error(),
              "LevelData/MapArrays/Level_001_MapArray.json: file not found");
    // The name matches an existing folder, so it is reported as it stands, without .json.
    EXPECT_EQ(data.LoadJson("levels").Error(), "levels: not a file");
}

TEST_F(DataDirTest, AFileAboveTheLimitIsRefused) {
    // One byte above the limit, against a file of exactly the limit below: the limit itself is
    // still allowed.
    Write("levels/big.json", std::string(kMaxDataFileBytes + 1, ' '));
    // The braces are the last two bytes, so the check on the end shows that the file was read to
    // its last byte.
    Write("levels/edge.json", std::string(kMaxDataFileBytes - 2, ' ') + "{}");
    DataDir data(root_);
    EXPECT_EQ(data.ReadFile("levels/big.json").Error(),
              "levels/big.json: larger than " + std::to_string(kMaxDataFileBytes) + " bytes");
    auto edge = data.ReadFile("levels/edge.json");
    ASSERT_TRUE(edge) << edge.Error();
    EXPECT_EQ(edge->size(), kMaxDataFileBytes);
    EXPECT_EQ(edge->substr(edge->size() - 2), "{}");
}

TEST_F(DataDirTest, ParseErrorsNameFileAndLine) {
    DataDir data(root_);
    // Lines and columns count from 1: in the first text the stray brace follows two spaces, the
    // six characters of "name" with its quotes, a colon and a space, hence column 11. The last
    // text has a raw line break inside a string, and its message carries no column.
    struct Case {
        std::string text, prefix;
    } cases[] = {
        {"{\n  \"price\": 1,\n  \"name\": }\n",
         "levels/bad.json: line 3: parse error at column 11: "},
        {"", "levels/bad.json: line 1: parse error at column 1: "},
        {"{\"a\": 1}\n\n{}", "levels/bad.json: line 3: parse error at column 1: "},
        {"{\"a\": \"two\nlines\"}", "levels/bad.json: line 2: parse error: "},
    };
    for (const auto& c : cases) {
        Write("levels/bad.json", c.text);
        auto bad = data.LoadJson("levels/bad.json");
        ASSERT_FALSE(bad);
        // rfind with position 0 tests for a prefix; the parser's own wording after it is left
        // open.
        EXPECT_EQ(bad.Error().rfind(c.prefix, 0), 0u) << bad.Error();
        // Errors must stay on one line, even when the text at fault contains a line break.
        EXPECT_EQ(bad.Error().find('\n'), std::string::npos) << bad.Error();
    }
    Write("levels/bad.json", "{\n  \"price\": 1,\n  \"name\": }\n");
    EXPECT_NE(data.LoadJson("levels/bad").Error().find("unexpected '}'"), std::string::npos);
}

TEST_F(DataDirTest, ListFilesIsSortedFilteredAndLoadable) {
    DataDir data(root_);
    // Sorted by name, although b was written before a. sub/c.json is absent because the listing
    // does not go into subfolders.
    const std::vector<std::string> json = {"levels/a.json", "levels/b.json"};
    EXPECT_EQ(*data.ListFiles("levels", ".json"), json);
    // A trailing slash on the folder and a missing dot on the extension make no difference.
    EXPECT_EQ(*data.ListFiles("levels/", "json"), json);
    // An empty extension lets each file through, but the folder sub is still left out.
    EXPECT_EQ(*data.ListFiles("levels", ""),
              (std::vector<std::string>{"levels/a.json", "levels/b.json", "levels/notes.txt"}));
    // Listed names are relative to the root, not to the folder, so they can be passed straight to
    // LoadJson.
    for (const auto& f : json)
        EXPECT_TRUE(data.LoadJson(f)) << f;
    EXPECT_EQ(data.ListFiles("nothing", ".json").Error(), "nothing: no such directory");
    EXPECT_FALSE(data.ListFiles("escape", ".json"));
    EXPECT_FALSE(data.ListFiles("..", ".json"));
}

// --- JsonReader -----------------------------------------------------------------------------

const nlohmann::json kDoc = nlohmann::json::parse(R"({
    "name": "castle",
    "levels": [{"price": 5}, {"price": 7}, {"price": "high"}],
    "count": 3.5,
    "whole": 3.0,
    "big": 5000000000,
    "speed": -1.5,
    "neg": -3,
    "pos": [1, 2],
    "flag": 1,
    "nothing": null,
    "weights": [0.5, 1, 2]
})");

TEST(JsonReader, ErrorsNameFileFieldPathAndProblem) {
    // The second argument is just a label for messages; no file is opened here.
    JsonReader doc(kDoc, "data/castle.json");
    struct Case {
        const char* name;
        // The reads return different types, so each is wrapped in a function that discards the
        // value.
        std::function<void()> read;
        // Laid out as file, field path and problem. The path collects the steps taken:
        // Array("levels"), At(2) and "price" give levels[2].price.
        std::string message;
    } cases[] = {
        {"missing", [&] { doc.Require<int>("cost"); }, "data/castle.json: cost: missing"},
        {"nested wrong type", [&] { doc.Array("levels").At(2).Require<int>("price"); },
         "data/castle.json: levels[2].price: expected an integer, got a string \"high\""},
        {"fraction as int", [&] { doc.Require<int>("count"); },
         "data/castle.json: count: expected an integer, got a number 3.5"},
        {"too big for int", [&] { doc.Require<int>("big"); },
         "data/castle.json: big: 5000000000 is out of range [-2147483648, 2147483647]"},
        {"negative unsigned", [&] { doc.Require<unsigned>("neg"); },
         "data/castle.json: neg: -3 is out of range [0, 4294967295]"},
        {"not positive", [&] { doc.RequirePositive<float>("speed"); },
         "data/castle.json: speed: must be positive, got -1.5"},
        {"negative", [&] { doc.RequireNonNegative<double>("speed"); },
         "data/castle.json: speed: must not be negative, got -1.5"},
        {"out of range", [&] { doc.Array("levels").At(1).RequireRange<int>("price", 0, 5); },
         "data/castle.json: levels[1].price: 7 is out of range [0, 5]"},
        {"vector size", [&] { doc.Require<glm::vec3>("pos"); },
         "data/castle.json: pos: expected an array of 3 numbers, got an array"},
        {"bool", [&] { doc.Require<bool>("flag"); },
         "data/castle.json: flag: expected true or false, got a number 1"},
        {"null is not a value", [&] { doc.Require<std::string>("nothing"); },
         "data/castle.json: nothing: expected a string, got null"},
        {"index", [&] { doc.Array("levels").At(5); },
         "data/castle.json: levels: has 3 elements, element 5 is missing"},
        {"object expected", [&] { doc.Object("name"); },
         "data/castle.json: name: expected an object, got a string \"castle\""},
        {"member of array", [&] { doc.Array("levels").Require<int>("price"); },
         "data/castle.json: levels: expected an object, got an array"},
        {"element of vector", [&] { doc.Require<std::vector<int>>("levels"); },
         "data/castle.json: levels[0]: expected an integer, got an object"},
        {"optional still typed", [&] { doc.Optional<int>("name", 0); },
         "data/castle.json: name: expected an integer, got a string \"castle\""},
        {"explicit", [&] { doc.Array("levels").At(0).Fail("price", "duplicate building"); },
         "data/castle.json: levels[0].price: duplicate building"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached when a read accepts a bad value; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(JsonReader, ReadsValuesAndDefaults) {
    JsonReader doc(kDoc, "castle.json");
    EXPECT_EQ(doc.Require<std::string>("name"), "castle");
    // 3.0 has no fraction and is accepted as an integer, while 3.5 is refused in the test above.
    EXPECT_EQ(doc.Require<int>("whole"), 3);
    EXPECT_EQ(doc.Require<std::int64_t>("big"), 5000000000);
    EXPECT_EQ(doc.Require<float>("speed"), -1.5f);
    EXPECT_EQ(doc.Require<glm::vec2>("pos"), glm::vec2(1, 2));
    EXPECT_EQ(doc.Require<std::vector<float>>("weights"), (std::vector<float>{0.5f, 1, 2}));
    EXPECT_EQ(doc.Optional<int>("cost", 42), 42);
    // Null counts as absent, so the default applies; a present value of the wrong type is still an
    // error.
    EXPECT_EQ(doc.Optional<int>("nothing", 42), 42);
    EXPECT_EQ(doc.OptionalRange<int>("cost", 1, 0, 5), 1);
    // Both ends belong to the range, so a range of the single value 3.5 accepts 3.5.
    EXPECT_EQ(doc.RequireRange<double>("count", 3.5, 3.5), 3.5);
    EXPECT_FALSE(doc.Has("nothing"));
    EXPECT_TRUE(doc.Has("name"));

    int total = 0;
    // The third price is the text "high", on which RequirePositive would throw; the type check
    // skips it and leaves 5 + 7 = 12.
    for (const auto& level : doc.Array("levels").Elements())
        if (level.Get("price").Json().is_number()) total += level.RequirePositive<int>("price");
    EXPECT_EQ(total, 12);
    // Path gives the place within the document, without the file name that messages put in front.
    EXPECT_EQ(doc.Array("levels").At(2).Path(), "levels[2]");
    // nlohmann::json keeps object keys sorted, so "big" comes first although "name" opens the
    // document.
    EXPECT_EQ(doc.Keys().front(), "big");
}

// Typos get the nearest known name; names with nothing near list what is allowed.
TEST(JsonReader, UnknownNamesSuggestTheNearestOrListTheAllowed) {
    const nlohmann::json j = nlohmann::json::parse(
        R"({"troopNmae": "A", "kind": "Shoter", "far": "Wizard", "Price": 1, "x": 2})");
    const JsonReader r(j, "t.json");
    // Returns the message of the error, or an empty string if the read succeeds, which matches
    // none of the texts expected below.
    auto problem = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::string_view kinds[] = {"Melee", "Shooter"};
    EXPECT_EQ(problem([&] { r.RequireChoice("kind", kinds); }),
              "t.json: kind: unknown value \"Shoter\" (did you mean \"Shooter\"?; allowed: Melee, "
              "Shooter)");
    EXPECT_EQ(problem([&] { r.RequireChoice("far", kinds); }),
              "t.json: far: unknown value \"Wizard\" (allowed: Melee, Shooter)");
    EXPECT_EQ(r.Get("kind").Json(), "Shoter");
    const nlohmann::json ok = nlohmann::json::parse(R"({"kind": "Shooter"})");
    // The result is the position in kinds, not the name: "Shooter" is entry 1.
    EXPECT_EQ(JsonReader(ok, "t.json").RequireChoice("kind", kinds), 1u);

    // Two fields are unknown here, Price and troopNmae, but one is reported: keys are sorted and
    // capitals come first. A difference in case alone is enough to make a name unknown, and near
    // enough for a suggestion.
    EXPECT_EQ(problem([&] {
                  r.RejectUnknown({"troopName", "kind", "far", "price", "x"});
              }),
              "t.json: Price: unknown field (did you mean \"price\"?)");
    // With Price allowed, the next unknown name comes up, two swapped letters away from a known
    // one.
    EXPECT_EQ(problem([&] {
                  r.RejectUnknown({"troopName", "kind", "far", "Price", "x"});
              }),
              "t.json: troopNmae: unknown field (did you mean \"troopName\"?)");
    // With troopName no longer on offer nothing is near, so the known fields are listed in the
    // order they were passed.
    EXPECT_EQ(problem([&] {
                  r.RejectUnknown({"kind", "far", "Price", "x"});
              }),
              "t.json: troopNmae: unknown field (known fields: kind, far, Price, x)");

    const std::string_view fields[] = {"damageAmount", "cooldownTime", "Speeed"};
    // Found in spite of both the capital letter and the extra e.
    EXPECT_EQ(NearestName("speed", fields), "Speeed");
    EXPECT_EQ(NearestName("damage", fields), std::nullopt);  // a prefix is not a typo
    // A very long name is near to none of these fields and gets no suggestion.
    EXPECT_EQ(NearestName(std::string(100, 'a'), fields), std::nullopt);
}

TEST(JsonReader, RangesPrintWholeNumbersWhole) {
    const nlohmann::json j = nlohmann::json::parse(R"({"f": 0, "g": 3e38, "h": 2.5})");
    const JsonReader r(j, "r.json");
    try {
        // The lower bound is excluded, so 0 itself fails, while the upper bound would pass.
        r.RequireAbove("f", 0.0f, 1.0e7f);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "r.json: f: must be above 0 and at most 10000000, got 0");
    }
    try {
        r.RequireRange("g", 0.0f, 100.0f);
        ADD_FAILURE();
    } catch (const DataError& e) {
        // Large values outside the plain range stay in short exponent form and are not written out
        // in 39 digits.
        EXPECT_STREQ(e.what(), "r.json: g: 3e+38 is out of range [0, 100]");
    }
    EXPECT_EQ(r.RequireAbove("h", 0.0f, 100.0f), 2.5f);
    EXPECT_EQ(FormatNumber(2.5f), "2.5");
    // A default stream would print this as -1e+06; whole numbers of this size are to be readable
    // in messages.
    EXPECT_EQ(FormatNumber(-1e6f), "-1000000");
}

TEST_F(DataDirTest, ASpriteLinkedOutOfTheRootIsNoSprite) {
    Write("sprites/ok.svg", "<svg/>");
    Write("../outside/far.svg", "<svg/>");
    fs::create_symlink(base_ / "outside" / "far.svg", root_ / "sprites" / "far.svg");
    const SpriteIds ids = SpriteIds::Of(DataDir(root_));
    EXPECT_TRUE(ids.Has("ok"));
    EXPECT_FALSE(ids.Has("far"));
    // A link out of the root does not stop the listing: the other sprites stay usable and the
    // refusal is kept here.
    ASSERT_EQ(ids.Problems().size(), 1u);
    EXPECT_EQ(ids.Problems()[0], "sprites/far.svg: path leads outside the data directory");
    const nlohmann::json j = nlohmann::json::parse(R"({"icon": "far"})");
    try {
        // The field may be left out, but one that is present must name a sprite. For a refused
        // file the error repeats the stored reason, not merely that the name is unknown.
        ids.Optional(JsonReader(j, "t.json"), "icon");
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(),
                     "t.json: icon: sprite refused: sprites/far.svg: path leads outside the data "
                     "directory");
    }
}

TEST_F(DataDirTest, SpriteIdsAreListedOnceWithinAScope) {
    Write("sprites/a.svg", "<svg/>");
    Write("sprites/notes.txt", "x");
    // A folder whose name ends in .svg: the extension alone does not make a sprite.
    fs::create_directories(root_ / "sprites" / "folder.svg");
    fs::create_symlink(root_ / "sprites" / "a.svg", root_ / "sprites" / "same.svg");
    fs::create_symlink(base_ / "outside" / "missing.svg", root_ / "sprites" / "dangling.svg");
    DataDir data(root_);
    {
        const SpriteIds::Scope scope(data);
        const SpriteIds first = SpriteIds::Of(data);
        EXPECT_TRUE(first.Has("a"));
        EXPECT_TRUE(first.Has("same"));  // a link that stays inside is a sprite
        EXPECT_FALSE(first.Has("notes"));
        EXPECT_FALSE(first.Has("folder"));
        EXPECT_FALSE(first.Has("dangling"));
        // The dangling link is neither a sprite nor a problem, unlike a link that leads outside.
        EXPECT_TRUE(first.Problems().empty());
        Write("sprites/b.svg", "<svg/>");
        // Within the scope, the same DataDir object gets its first listing again, so a file added
        // since is not seen.
        EXPECT_FALSE(SpriteIds::Of(data).Has("b"));           // the list made first
        EXPECT_TRUE(SpriteIds::Of(DataDir(root_)).Has("b"));  // another directory object
    }
    // With the scope closed the folder is read again, and b shows up.
    EXPECT_TRUE(SpriteIds::Of(data).Has("b"));
    // This directory has no sprites folder, which is told apart from an empty listing.
    EXPECT_FALSE(SpriteIds::Of(DataDir(base_ / "outside")).Listed());
}

TEST_F(DataDirTest, LoadReportsOneLineAtItsBoundary) {
    DataDir data(root_);
    // The callback turns the parsed document into a value, and Load hands that value back inside
    // its result.
    auto price = data.Load("levels/a", [](const JsonReader& r) { return r.Require<int>("price"); });
    ASSERT_TRUE(price) << price.Error();
    EXPECT_EQ(*price, 1);

    auto bad = data.Load("levels/a.json",
                         [](const JsonReader& r) { return r.RequireRange<int>("price", 2, 9); });
    // The DataError thrown in the callback comes back as the result's error, so callers need no
    // try block.
    EXPECT_EQ(bad.Error(), "levels/a.json: price: 1 is out of range [2, 9]");

    // A loader that reaches into the JSON directly still yields one line naming the file.
    auto raw = data.Load("levels/a.json",
                         [](const JsonReader& r) { return r.Json().at("missing").get<int>(); });
    // nlohmann's at throws its own exception type here; it too is caught and gets the file name in
    // front. Only the start is compared, since the rest is the library's wording.
    EXPECT_EQ(raw.Error().rfind("levels/a.json: [json.exception.", 0), 0u) << raw.Error();

    // The callback returns 0, yet the result is the file error: nothing is made up for a document
    // that could not be read.
    EXPECT_EQ(data.Load("nope.json", [](const JsonReader&) { return 0; }).Error(),
              "nope.json: file not found");
}

}  // namespace
}  // namespace engine
