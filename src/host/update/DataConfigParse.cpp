// The switch document and its rules: decoding the items and checking their limits against a device.
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/core/AsciiCase.h"
#include "engine/core/Log.h"
#include "host/update/DataConfigManager.h"

namespace fern::host::Game {

namespace {

// Prints the node with its own tag, attributes and children; raw format adds no indentation or
// line breaks. ParseDocument keeps the result in mData.
std::string outerXml(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Builds a limit of the type L from one attribute. The id and description are copied out of the
// item for log messages, so the item must have both set before this runs. A missing attribute
// reads as an empty text, which checkValue takes as no restriction.
template <class L>
std::unique_ptr<DataConfigManager::LimitUnit> makeLimit(const pugi::xml_node& element, const char* attribute,
                                                        const DataConfigManager::DataStateUnit& item) {
    auto limit = std::make_unique<L>();
    // Lowercased here because checkValue lowercases only the device's side before comparing.
    limit->mValue = asciiLower(element.attribute(attribute).value());
    limit->mName = item.mDesc;
    limit->mId = item.mId;
    return limit;
}

// Logs the attributes as written in the document, before lowercasing, beside the device's own
// values.
void logItem(const DataConfigManager::DataStateUnit& item, const pugi::xml_node& element,
             const DataConfigDevice& device) {
    Log::info("DataConfig =====>>>>");
    Log::info("DataConfig:mId" + item.mId);
    Log::info("DataConfig:mDesc" + item.mDesc);
    Log::info("DataConfig:mValue" + item.mValue);
    Log::info(std::string("DataConfig:mChannel") + element.attribute("channel").value() + " local:mChannel " +
              device.channel);
    Log::info(std::string("DataConfig:mVersion") + element.attribute("version").value() + " local:mVersion " +
              device.versionName);
    Log::info(std::string("DataConfig:mCountry") + element.attribute("country").value() + " local:mCountry " +
              device.country);
    Log::info(std::string("DataConfig:mPlatform") + element.attribute("platform").value() +
              " local:mPlatform " + device.platform);
}

}  // namespace

// A plain LimitUnit is never satisfied; the derived limits override this to pick the device value
// they test.
bool DataConfigManager::LimitUnit::CheckUnit(const DataConfigDevice&) const {
    return false;
}

// Treats mValue as a comma-separated list and looks for the device value as one whole entry,
// ignoring ASCII case. With mValue "cn,tw" and device value "TW", the first pass compares "cn" (0
// to 2), the second "tw" (3 to 5) and matches. Spaces around commas are not trimmed, so "cn, tw"
// would not match "tw".
bool DataConfigManager::LimitUnit::checkValue(const std::string& deviceValue,
                                              std::string_view failText) const {
    // Only a value that is "default" as a whole lifts the restriction; inside a longer list it is
    // an ordinary entry.
    if (mValue.empty() || mValue == "default") return true;
    const std::string own = asciiLower(deviceValue);
    size_t start = 0;
    // The bound is inclusive so that an empty last entry is compared too: in "cn," the second pass
    // starts at 3, the size, and matches an empty device value. The next start, 4, ends the loop.
    while (start <= mValue.size()) {
        size_t end = mValue.find(',', start);
        if (end == std::string::npos) end = mValue.size();
        if (std::string_view(mValue).substr(start, end - start) == own) return true;
        start = end + 1;
    }
    Log::info("DataConfig:id=" + mId + " name:" + mName + std::string(failText) + deviceValue);
    return false;
}

bool DataConfigManager::ChannelLimitUnit::CheckUnit(const DataConfigDevice& device) const {
    return checkValue(device.channel, "渠道不满足！-->");
}

bool DataConfigManager::CountryLimitUnit::CheckUnit(const DataConfigDevice& device) const {
    return checkValue(device.country, "地区不满足！-->");
}

// Versions are compared as text with versionCode, with no ranges or ordering: a limit of "12" does
// not admit "120".
bool DataConfigManager::VersionLimitUnit::CheckUnit(const DataConfigDevice& device) const {
    return checkValue(device.versionCode, "版本不满足！-->");
}

bool DataConfigManager::PlatformLimitUnit::CheckUnit(const DataConfigDevice& device) const {
    return checkValue(device.platform, "平台不满足！-->");
}

// Gives the item's enable state when every limit passes and its opposite when one fails. An item
// with enable="false" and channel="a" is therefore false on channel "a" but true on channel "b".
bool DataConfigManager::DataStateUnit::CheckDataValid(const DataConfigDevice& device) const {
    const bool enabled = mValue == "true";
    // The first failing limit decides, so later ones are neither checked nor logged.
    for (const auto& [kind, limit] : mLimitDict)
        if (!limit->CheckUnit(device)) return !enabled;
    return enabled;
}

// Takes ownership of the item; a null item or an id already listed is refused, so the first item
// with an id wins.
bool DataConfigManager::DataList::add(std::unique_ptr<DataStateUnit> item) {
    if (!item || m_index.count(item->mId)) return false;
    // The index entry goes in before the push, while the size still equals the place the item is
    // about to take.
    m_index.emplace(item->mId, m_items.size());
    m_items.push_back(std::move(item));
    return true;
}

// The returned item stays owned by the list, so the pointer must not be used after clear. Adding
// more items does not move it, since each one is allocated separately.
const DataConfigManager::DataStateUnit* DataConfigManager::DataList::find(std::string_view id) const {
    auto it = m_index.find(std::string(id));
    return it == m_index.end() ? nullptr : m_items[it->second].get();
}

void DataConfigManager::DataList::clear() {
    m_items.clear();
    m_index.clear();
}

// Replaces the contents of out with the document's items. Malformed XML returns false and leaves
// out as it was, because clearing happens only after a successful parse.
bool DataConfigManager::ParseDocument(std::string_view text, const DataConfigDevice& device, DataList& out,
                                      std::string* error) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        if (error)
            *error = std::string("the data configuration is not well-formed XML: ") + result.description() +
                     " at byte " + std::to_string(result.offset);
        return false;
    }
    out.clear();
    const pugi::xml_node root = document.document_element();
    // A well-formed document with another root counts as success and leaves out empty.
    if (std::string_view(root.name()) != kRootName) return true;
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        // Only a missing id attribute is skipped; an empty one is present and is accepted as an
        // id.
        const pugi::xml_attribute id = element.attribute("id");
        if (!id) {
            Log::warning(std::string("DataConfig: skipped an item without an id: ") + element.name());
            continue;
        }
        auto item = std::make_unique<DataStateUnit>();
        item->mId = id.value();
        item->mDesc = element.attribute("name").value();
        // CheckDataValid compares with "true" exactly, so lowercasing lets "True" count. A missing
        // attribute or other text means disabled.
        item->mValue = asciiLower(element.attribute("enable").value());
        // The four limits are added even when their attributes are absent, and CheckDataValid
        // tests them in this order.
        item->mLimitDict.emplace_back("channel", makeLimit<ChannelLimitUnit>(element, "channel", *item));
        item->mLimitDict.emplace_back("country", makeLimit<CountryLimitUnit>(element, "country", *item));
        item->mLimitDict.emplace_back("version", makeLimit<VersionLimitUnit>(element, "version", *item));
        item->mLimitDict.emplace_back("platform", makeLimit<PlatformLimitUnit>(element, "platform", *item));
        item->mData = outerXml(element);
        logItem(*item, element, device);
        // Copied before the move, because the item is no longer available for the warning when add
        // refuses it.
        const std::string itemId = item->mId;
        if (!out.add(std::move(item)))
            Log::warning("DataConfig: skipped a second item with the id " + itemId);
    }
    return true;
}

}  // namespace fern::host::Game
