#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fern::host::CxLanguage {

// The localized texts: the authoring table of every key in every language, and the two small files cut from
// it for the game (the language list, and one language's texts). All three are record files of BitRecover,
// each headed by F_VERSION, and each has a JSON form. FromBytes raises BitRecoverError on a truncated file,
// keeping what was read before; FromJson answers nothing (and logs why) for malformed JSON.
class CxLanguageDatas {
public:
    static constexpr int32_t F_VERSION = 1004;

    struct LangNode {
        std::string langType;
        std::string langName;
        std::string uiText;
        bool useInGamme = true;

        bool operator==(const LangNode&) const = default;
    };

    // Hash for string maps that can be searched with a string_view without building a string.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    class TextNode {
    public:
        TextNode() = default;
        // An empty-string entry for each of `languages`.
        explicit TextNode(const std::vector<std::string>& languages);

        // "" when the language has no entry.
        const std::string& Get(std::string_view lang) const;
        void Set(const std::string& lang, std::string text) { datas[lang] = std::move(text); }

        std::map<std::string, std::string, std::less<>> datas;

        bool operator==(const TextNode&) const = default;
    };

    class GameUseLanguageDesc {
    public:
        void FromBytes(std::span<const uint8_t> bytes);
        std::vector<uint8_t> ToBytes() const;
        static std::optional<GameUseLanguageDesc> FromJson(std::string_view json);
        std::string ToJson() const;

        std::vector<LangNode> languages;

        bool operator==(const GameUseLanguageDesc&) const = default;
    };

    class GameUseLanguageData {
    public:
        void FromBytes(std::span<const uint8_t> bytes);
        std::vector<uint8_t> ToBytes() const;
        static std::optional<GameUseLanguageData> FromJson(std::string_view json);
        std::string ToJson() const;

        // The text of `key` as given (not trimmed); "" and a warning when it is absent.
        const std::string& GetText(std::string_view key) const;

        std::string _langType;
        TextMap _dialogDict;

        bool operator==(const GameUseLanguageData&) const = default;
    };

    GameUseLanguageDesc& GetLanguageDesc() { return _languageDesc; }
    const GameUseLanguageDesc& GetLanguageDesc() const { return _languageDesc; }
    GameUseLanguageData& GetLanguageData() { return _languageData; }
    const GameUseLanguageData& GetLanguageData() const { return _languageData; }
    GameUseLanguageData& ResetLanguageData(const std::string& type);

    void Add(const CxLanguageDatas& other);

    bool HaveType(std::string_view type) const;
    bool UseInGamme(std::string_view lang) const;
    const LangNode* GetLangNode(std::string_view type) const;
    bool HaveKey(std::string_view key) const;
    std::vector<std::string> AllKeys() const;
    bool AddLangType(std::string_view lan, std::string name, std::string uiText, bool use);
    std::vector<std::string> LanguageTypes() const;
    bool DelKey(std::string_view key);
    void SetText(std::string_view type, std::string_view key, std::string value);
    std::string GetText(std::string_view type, std::string_view key) const;
    std::optional<TextNode> GetTextNode(std::string_view key) const;

    void FromBytes(std::span<const uint8_t> bytes);
    std::vector<uint8_t> ToBytes() const;
    static std::optional<CxLanguageDatas> FromJson(std::string_view json);
    std::string ToJson() const;

    // Ordered by key, so that AllKeys and the merge walk keys in ascending order without sorting.
    std::map<std::string, TextNode, std::less<>> lDatas;
    GameUseLanguageData _languageData;
    GameUseLanguageDesc _languageDesc;

    bool operator==(const CxLanguageDatas&) const = default;
};

}  // namespace fern::host::CxLanguage
