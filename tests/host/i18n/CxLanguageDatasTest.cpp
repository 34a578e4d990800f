/*
 * Pins down the language tables: their binary layout, their JSON form and the rules for editing
 * and merging them. A full table maps each key to one text per language and also carries the
 * language list, and it can cut a single language out into a smaller key-to-text map with a file
 * format of its own. Expected files are assembled byte by byte with Record, so an error shared by
 * reader and writer cannot cancel itself out. Readers replace what an object held before and raise
 * BitRecoverError on damaged bytes, whereas the JSON readers return nothing and log an error.
 */
#include "host/i18n/CxLanguageDatas.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/update/BitRecover.h"
#include "support/LogCapture.h"

namespace fern::host::CxLanguage {
namespace {

using Bytes = std::vector<uint8_t>;
using Datas = CxLanguageDatas;
using fern::test::LogCapture;

// Hand-made record bytes, independent of the codec under test.
struct Record {
    Bytes bytes;
    // Little-endian, lowest byte first: 1004 is 0x3EC and gives EC 03 00 00. The cast to unsigned
    // keeps the shifts well defined for negative values, so -1 gives four FF bytes.
    Record& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // A 16-bit little-endian length, then the bytes without a terminator. The length counts UTF-8
    // bytes, not characters: "你好" is written as 06 00 and six bytes.
    Record& str(std::string_view s) {
        bytes.push_back(static_cast<uint8_t>(s.size()));
        bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Record& flag(bool b) {
        bytes.push_back(b ? 1 : 0);
        return *this;
    }
};

// Each language is code, name, UI text and a one-byte flag. The second one reads as code "fr",
// name "FR", a zero length for the UI text and a zero flag.
const Bytes kDescFile = {
    0xEC, 0x03, 0x00, 0x00,  // version 1004
    0x02, 0x00, 0x00, 0x00,  // two languages
    0x02, 0x00, 'e',  'n',  0x07, 0x00, 'E', 'n',  'g',  'l', 'i', 's',  'h',  0x02, 0x00,
    'E',  'N',  0x01, 0x02, 0x00, 'f',  'r', 0x02, 0x00, 'F', 'R', 0x00, 0x00, 0x00,  // empty UI text, not in
                                                                                      // game
};

// "only.en" is given no Chinese text, so the tests built on this table also cover a key whose text
// in one language is empty.
Datas twoLanguageTable() {
    Datas d;
    d.AddLangType("en", "English", "EN", true);
    d.AddLangType("zh", "中文", "简体", false);
    d.SetText("en", "hello", "Hello");
    d.SetText("zh", "hello", "你好");
    d.SetText("en", "only.en", "Only");
    return d;
}

// For every proper prefix of a file: either the reader raises, or the cut fell inside the bytes of the
// last text (which the codec reads as the bytes that remain) and the result differs from the whole file.
template <class T>
void expectEveryTruncationFails(const Bytes& file, size_t lastTextSize) {
    // T must be default-constructible and have FromBytes and operator==.
    T whole;
    whole.FromBytes(file);
    for (size_t n = 0; n < file.size(); ++n) {
        T part;
        Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        // With a 31-byte file and a last text of 4 bytes, prefixes of 0 to 26 bytes must raise,
        // while 27 to 30 bytes give a shorter last text. With lastTextSize 0 each proper prefix
        // must raise.
        if (n < file.size() - lastTextSize) {
            EXPECT_THROW(part.FromBytes(prefix), BitRecoverError) << "prefix of " << n << " bytes";
        } else {
            EXPECT_NO_THROW(part.FromBytes(prefix));
            EXPECT_FALSE(part == whole) << "prefix of " << n << " bytes";
        }
    }
}

TEST(GameUseLanguageDesc, ReadsHandWrittenFile) {
    Datas::GameUseLanguageDesc desc;
    desc.FromBytes(kDescFile);
    ASSERT_EQ(desc.languages.size(), 2u);
    EXPECT_EQ(desc.languages[0], (Datas::LangNode{"en", "English", "EN", true}));
    EXPECT_EQ(desc.languages[1], (Datas::LangNode{"fr", "FR", "", false}));
    // Writing back gives the same bytes because the file already carries the version that the
    // writer puts out.
    EXPECT_EQ(desc.ToBytes(), kDescFile);
}

TEST(GameUseLanguageDesc, EmptyListAndAnyVersion) {
    Datas d;
    d.GetLanguageDesc().languages.push_back({"en", "E", "E", true});
    // The version 77 is read past without a check; the zero count then leaves the list empty, so
    // the "en" added just before is gone.
    d.GetLanguageDesc().FromBytes(Record().i32(77).i32(0).bytes);
    EXPECT_TRUE(d.GetLanguageDesc().languages.empty()) << "reading clears the old list";
    EXPECT_FALSE(d.HaveType("en"));
    EXPECT_FALSE(d.HaveType(""));
}

TEST(GameUseLanguageDesc, TruncatedAtEveryLength) {
    // Zero, since the file ends in a flag byte and not in a text, so there is no tail that could
    // be cut short unnoticed.
    expectEveryTruncationFails<Datas::GameUseLanguageDesc>(kDescFile, 0);
}

TEST(GameUseLanguageDesc, RejectsNegativeCount) {
    Datas::GameUseLanguageDesc desc;
    // A count of -1 has to be refused before it is used as a size or loop bound.
    EXPECT_THROW(desc.FromBytes(Record().i32(1004).i32(-1).bytes), BitRecoverError);
}

TEST(GameUseLanguageData, ReadsHandWrittenFileOfAnyVersion) {
    // The entry count is 3 although "a" comes twice: the count tells how many pairs to read, not
    // how many keys the map ends up with. The versions include zero and a negative one, as the
    // reader accepts whatever stands there.
    for (int32_t version : {1004, 0, -5, 999999}) {
        Bytes file = Record()
                         .i32(version)
                         .str("en")
                         .i32(3)
                         .str("a")
                         .str("A")
                         .str("b")
                         .str("")
                         .str("a")
                         .str("A2")
                         .bytes;
        Datas::GameUseLanguageData data;
        // Put there to show that reading replaces the map and does not merge into it.
        data._dialogDict["stale"] = "x";
        data.FromBytes(file);
        EXPECT_EQ(data._langType, "en");
        EXPECT_EQ(data._dialogDict.size(), 2u) << "old keys cleared, a repeated key counted once";
        EXPECT_EQ(data.GetText("a"), "A2") << "the last text of a repeated key wins";
        EXPECT_EQ(data.GetText("b"), "");
    }
}

TEST(GameUseLanguageData, WritesHandCheckedBytesAndRoundTrips) {
    Datas::GameUseLanguageData data;
    data._langType = "zh";
    data._dialogDict = {{"k2", "二"}, {"k1", "一"}};
    // The keys are given as k2, k1 and written as k1, k2, so equal contents give equal bytes
    // whatever the insertion order.
    Bytes expected = Record().i32(1004).str("zh").i32(2).str("k1").str("一").str("k2").str("二").bytes;
    EXPECT_EQ(data.ToBytes(), expected) << "entries in key order";
    Datas::GameUseLanguageData back;
    back.FromBytes(data.ToBytes());
    EXPECT_EQ(back, data);
}

TEST(GameUseLanguageData, MissingKeyWarnsOncePerCallAndIsNotTrimmed) {
    Datas::GameUseLanguageData data;
    data._dialogDict["key"] = "text";
    LogCapture log;
    // The one-language map looks keys up exactly as given, unlike the full table, which trims
    // them. The space makes this a miss, so it returns an empty string and logs a warning.
    EXPECT_EQ(data.GetText(" key"), "");
    EXPECT_EQ(data.GetText("nope"), "");
    EXPECT_EQ(data.GetText("key"), "text");
    int warnings = 0;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Warning && e.text.find("未找到对应词条！") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 2);
}

TEST(GameUseLanguageData, TruncatedAtEveryLength) {
    Bytes file = Record().i32(1004).str("en").i32(2).str("a").str("Alpha").str("b").str("Beta").bytes;
    // The 4 is the length of "Beta", the last text in the file.
    expectEveryTruncationFails<Datas::GameUseLanguageData>(file, 4);
}

TEST(CxLanguageDatas, ReadsHandWrittenFullTable) {
    Bytes file = Record()
                     .i32(1004)
                     .i32(2)
                     .str("en")
                     .str("English")
                     .str("EN")
                     .flag(true)
                     .str("zh")
                     .str("中文")
                     .str("简体")
                     .flag(false)
                     .i32(2)
                     .str("hello")
                     .str("Hello")
                     .str("你好")
                     .str("only.en")
                     .str("Only")
                     .str("")
                     .bytes;
    Datas d = twoLanguageTable();
    // An extra key that the file does not have; the key list checked after reading proves that it
    // was dropped.
    d.SetText("en", "old", "x");
    d.FromBytes(file);
    EXPECT_EQ(d.LanguageTypes(), (std::vector<std::string>{"en", "zh"}));
    EXPECT_FALSE(d.UseInGamme("zh"));
    EXPECT_EQ(d.AllKeys(), (std::vector<std::string>{"hello", "only.en"}));
    EXPECT_EQ(d.GetText("zh", "hello"), "你好");
    // Empty here means that the file holds a zero-length text for this language, not that the key
    // is unknown.
    EXPECT_EQ(d.GetText("zh", "only.en"), "");
    EXPECT_EQ(d.ToBytes(), file);
    expectEveryTruncationFails<Datas>(file, 0);
}

TEST(CxLanguageDatas, WritesEmptyTextWhereAKeyHasNone) {
    Datas d;
    d.AddLangType("en", "E", "E", true);
    d.SetText("en", "k", "text");
    d.AddLangType("fr", "F", "F", true);  // "k" has no French entry at all
    // Adding a language does not go back over existing keys, so "k" has no French entry. The
    // writer must still put out a text for it, because texts are stored by position in language
    // order with no code beside them.
    ASSERT_EQ(d.GetTextNode("k")->datas.count("fr"), 0u);
    LogCapture log;
    Bytes expected = Record()
                         .i32(1004)
                         .i32(2)
                         .str("en")
                         .str("E")
                         .str("E")
                         .flag(true)
                         .str("fr")
                         .str("F")
                         .str("F")
                         .flag(true)
                         .i32(1)
                         .str("k")
                         .str("text")
                         .str("")
                         .bytes;
    EXPECT_EQ(d.ToBytes(), expected);
    EXPECT_TRUE(log.contains(LogLevel::Info, "languages type Count = 2"));
}

TEST(CxLanguageDatas, KeysAreTrimmed) {
    Datas d = twoLanguageTable();
    d.SetText("en", "  spaced \t", "S");
    EXPECT_TRUE(d.HaveKey("spaced"));
    // The leading three bytes are U+3000, the ideographic space, so trimming goes beyond ASCII
    // blanks and also applies to lookups.
    EXPECT_EQ(d.GetText("en", "\xE3\x80\x80spaced  "), "S");
    EXPECT_EQ(d.GetTextNode(" spaced ")->Get("en"), "S");
    // Trims down to the empty key, which the table does not hold.
    EXPECT_FALSE(d.HaveKey("   "));
    EXPECT_TRUE(d.DelKey(" spaced"));
    EXPECT_FALSE(d.DelKey("spaced"));
    EXPECT_FALSE(d.DelKey(""));
}

TEST(CxLanguageDatas, LanguageList) {
    Datas d;
    EXPECT_TRUE(d.AddLangType("  en ", "English", "EN", true));
    // A known code is refused and its first name is kept; a code that trims to nothing is refused
    // too.
    EXPECT_FALSE(d.AddLangType("en", "Again", "", true));
    EXPECT_FALSE(d.AddLangType("  ", "Blank", "", true));
    EXPECT_EQ(d.LanguageTypes(), std::vector<std::string>{"en"});
    EXPECT_EQ(d.GetLangNode("en")->langName, "English");
    EXPECT_EQ(d.GetLangNode("EN"), nullptr) << "codes are case-sensitive";
    EXPECT_EQ(d.GetLangNode(""), nullptr);
    EXPECT_TRUE(d.UseInGamme("en"));
    EXPECT_FALSE(d.UseInGamme("de"));
}

TEST(CxLanguageDatas, SetTextRejectsBadArguments) {
    Datas d = twoLanguageTable();
    LogCapture log;
    d.SetText("", "k", "v");
    d.SetText("en", "", "v");
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "key and type must not empty"));
    // An unknown language is logged and leaves no trace: the key must not be created with empty
    // texts either.
    d.SetText("de", "k", "v");
    EXPECT_TRUE(log.contains(LogLevel::Error, "no language type exits:de"));
    EXPECT_FALSE(d.HaveKey("k"));

    // Setting one language of a new key fills in the others known at that time with empty texts,
    // hence the "en" entry.
    d.SetText("zh", "new", "新");
    auto node = d.GetTextNode("new");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->datas, (std::map<std::string, std::string, std::less<>>{{"en", ""}, {"zh", "新"}}));
    node->Set("en", "changed");
    EXPECT_EQ(d.GetText("en", "new"), "") << "GetTextNode gives a copy";
}

TEST(CxLanguageDatas, AddMergesLanguagesAndTexts) {
    Datas mine;
    mine.AddLangType("en", "English", "EN", true);
    mine.AddLangType("ja", "日本語", "JA", true);
    mine.SetText("en", "a", "mine A");
    mine.SetText("en", "b", "mine B");
    mine.SetText("ja", "mineOnly", "私");

    Datas other;
    other.AddLangType("fr", "Français", "FR", true);
    // Same code but another name, UI text and flag, to show which side wins in the merge.
    other.AddLangType("en", "English (US)", "US", false);
    other.SetText("en", "a", "other A");
    other.SetText("fr", "c", "C fr");  // "c" has "" in English in other

    // For a shared language the other table's details win but the position stays; new languages
    // are appended. From en, ja and fr, en this makes en, ja, fr.
    mine.Add(other);
    EXPECT_EQ(mine.LanguageTypes(), (std::vector<std::string>{"en", "ja", "fr"})) << "en keeps its place";
    EXPECT_EQ(mine.GetLangNode("en")->langName, "English (US)");
    EXPECT_FALSE(mine.UseInGamme("en")) << "merging a language that is off leaves it off";
    EXPECT_EQ(mine.GetText("en", "a"), "other A");
    EXPECT_EQ(mine.GetText("en", "b"), "mine B") << "keys only this table has are kept";
    EXPECT_EQ(mine.GetText("fr", "c"), "C fr");
    EXPECT_EQ(mine.GetText("ja", "mineOnly"), "私");
    EXPECT_EQ(mine.AllKeys(), (std::vector<std::string>{"a", "b", "c", "mineOnly"}));
    // After a merge each key has an entry for each language, with empty texts filled in:
    // "mineOnly" gains a French one and "c" a Japanese one.
    for (const auto& key : mine.AllKeys())
        for (const auto& lang : mine.LanguageTypes())
            EXPECT_EQ(mine.GetTextNode(key)->datas.count(lang), 1u) << key << " " << lang;

    Datas blanks;
    blanks.AddLangType("en", "English", "EN", true);
    blanks.SetText("en", "b", "");
    mine.Add(blanks);
    EXPECT_EQ(mine.GetText("en", "b"), "") << "an empty text of the other table overwrites";
    // Merging a table into itself must leave it intact, although source and target are then the
    // same maps.
    mine.Add(mine);
    EXPECT_EQ(mine.GetText("fr", "c"), "C fr");
}

TEST(CxLanguageDatas, ResetLanguageDataCutsOneLanguage) {
    Datas d = twoLanguageTable();
    d.GetLanguageData()._dialogDict["stale"] = "x";
    // The result is a reference to the table's own cut, not a copy. The next call rebuilds that
    // same object, so zh no longer describes Chinese after it.
    const auto& zh = d.ResetLanguageData("zh");
    EXPECT_EQ(&zh, &d.GetLanguageData());
    EXPECT_EQ(zh._langType, "zh");
    EXPECT_EQ(zh._dialogDict, (Datas::TextMap{{"hello", "你好"}, {"only.en", ""}}));
    // A language the table does not know still gives the full set of keys, each with an empty
    // text.
    EXPECT_EQ(d.ResetLanguageData("de")._dialogDict, (Datas::TextMap{{"hello", ""}, {"only.en", ""}}));
}

TEST(CxLanguageDatas, FullTableRoundTripsThroughBytesAndJson) {
    Datas d = twoLanguageTable();
    d.ResetLanguageData("en");
    Datas fromBytes;
    fromBytes.FromBytes(d.ToBytes());
    // Compared part by part, because the whole objects differ: d holds a cut for "en" that the
    // binary file does not carry.
    EXPECT_EQ(fromBytes.lDatas, d.lDatas);
    EXPECT_EQ(fromBytes._languageDesc, d._languageDesc);
    EXPECT_TRUE(fromBytes._languageData._dialogDict.empty()) << "the one-language map is not in the file";

    auto fromJson = Datas::FromJson(d.ToJson());
    ASSERT_TRUE(fromJson);
    // JSON does carry the cut, so here the whole objects can be compared.
    EXPECT_EQ(*fromJson, d);

    auto desc = Datas::GameUseLanguageDesc::FromJson(d._languageDesc.ToJson());
    ASSERT_TRUE(desc);
    EXPECT_EQ(*desc, d._languageDesc);
    auto data = Datas::GameUseLanguageData::FromJson(d._languageData.ToJson());
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, d._languageData);
}

TEST(CxLanguageDatas, JsonMembersCarryTheFieldNames) {
    // The member names are part of the format and must match the fields letter for letter,
    // "useInGamme" included.
    auto d = Datas::FromJson(R"({
        "lDatas": {"hi": {"datas": {"en": "Hi", "zh": null}}},
        "_languageData": {"_langType": "en", "_dialogDict": {"hi": "Hi"}},
        "_languageDesc": {"languages": [
            {"langType": "en", "langName": "English", "uiText": "EN", "useInGamme": true},
            {"langType": "zh", "langName": "中文", "uiText": "ZH"}]}})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetText("en", "hi"), "Hi");
    EXPECT_EQ(d->GetText("zh", "hi"), "") << "a null text reads as empty";
    EXPECT_TRUE(d->UseInGamme("zh")) << "useInGamme defaults to true";
    EXPECT_EQ(d->GetLanguageData().GetText("hi"), "Hi");
    auto desc = Datas::GameUseLanguageDesc::FromJson(R"({"languages": []})");
    ASSERT_TRUE(desc);
    EXPECT_TRUE(desc->languages.empty());
}

TEST(CxLanguageDatas, MalformedJsonIsRejectedWithALogLine) {
    // Covers text that is not JSON at all, a root of the wrong type, and wrong types at several
    // depths. A value of the wrong type rejects the whole document; it is not skipped or
    // converted.
    const char* bad[] = {
        "",
        "{",
        "[1,2]",
        R"({"lDatas": 3})",
        R"({"lDatas": {"k": {"datas": {"en": 5}}}})",
        R"({"_languageDesc": {"languages": [{"useInGamme": "yes"}]}})",
        R"({"lDatas": {"k": []}})",
    };
    for (const char* text : bad) {
        // A fresh capture for each input, so the count of one belongs to that input alone.
        LogCapture log;
        EXPECT_FALSE(Datas::FromJson(text)) << text;
        EXPECT_EQ(log.errors().size(), 1u) << text;
    }
    LogCapture log;
    EXPECT_FALSE(Datas::GameUseLanguageData::FromJson(R"({"_dialogDict": {"k": true}})"));
    EXPECT_FALSE(Datas::GameUseLanguageDesc::FromJson(R"({"languages": {}})"));
    EXPECT_EQ(log.errors().size(), 2u);
}

}  // namespace
}  // namespace fern::host::CxLanguage
