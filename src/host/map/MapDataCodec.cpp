/*
 * Converts MapData to a compact byte form and to JSON, and back. The visit functions and
 * visitLists name the fields once, and the two writers and two readers offer the same method
 * names, so both formats walk the same fields. In bytes the visiting order is the format itself,
 * since no names are stored; in JSON the names are. The readers keep their first error and then
 * stop taking input, so FromBytes and FromJson can run many reads before testing for failure, and
 * they return either a complete map or null.
 */
#include "host/map/MapDataCodec.h"

#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>

namespace fern::host::MapDataCodec {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Dropping const lets one visit serve both the writers, which pass const records, and the readers.
// The exact type match keeps a derived record from also fitting another type's overload.
template <class R, class Want>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Want>;

// The fields of every stored type, once, in their stored order. A visitor gets each field by name and
// reference (const when writing): str, i32, flag, side (a transfer door side) and, for MapData, list.
template <class V, class R>
void visitBase(V& v, R& r) {
    // These four fields open every tile record, so they occupy at least 16 bytes: a four-byte name
    // length and three four-byte numbers.
    v.str("gridName", r.gridName);
    v.i32("row", r.row);
    v.i32("col", r.col);
    v.i32("gridType", r.gridType);
}

// One side of a transfer door, nested inside its tile record and therefore without the common tile
// fields. With an empty OutID it takes 14 bytes: 1 + 1 + 4 + 4 + 4.
template <class V, class R>
requires RecordOf<R, TransDoorInfo>
void visit(V& v, R& r) {
    v.flag("show", r.show);
    v.flag("CanIn", r.CanIn);
    v.i32("TransType", r.TransType);
    v.i32("ID", r.ID);
    v.str("OutID", r.OutID);
}

// These kinds have identical layouts. What tells them apart in storage is the list they stand in,
// not anything the reader checks in the record.
template <class V, class R>
requires RecordOf<R, mgd_block> || RecordOf<R, mgd_ditch> || RecordOf<R, mgd_mine> ||
    RecordOf<R, mgd_needle> || RecordOf<R, mgd_tnt>
void visit(V& v, R& r) {
    visitBase(v, r);
}

template <class V, class R>
requires RecordOf<R, mgd_box>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.i32("energy", r.energy);
}

// The sides go left, right, top, bottom here, unlike in the other door and wall records. Swapping
// lines would make existing bytes load into the wrong sides without an error.
template <class V, class R>
requires RecordOf<R, mgd_enemy_door>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.flag("ob", r.ob);
    v.flag("l_show", r.l_show);
    v.i32("l_ID", r.l_ID);
    v.flag("r_show", r.r_show);
    v.i32("r_ID", r.r_ID);
    v.flag("t_show", r.t_show);
    v.i32("t_ID", r.t_ID);
    v.flag("b_show", r.b_show);
    v.i32("b_ID", r.b_ID);
}

template <class V, class R>
requires RecordOf<R, mgd_limit>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.str("tagName", r.tagName);
    v.i32("tagIndex", r.tagIndex);
}

// All four sides are stored even when not shown, so a record with empty texts takes 16 + 4 * 14 =
// 72 bytes.
template <class V, class R>
requires RecordOf<R, mgd_trans_door>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.side("Left", r.Left);
    v.side("Right", r.Right);
    v.side("Bottom", r.Bottom);
    v.side("Top", r.Top);
}

template <class V, class R>
requires RecordOf<R, mgd_wall>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.flag("Left", r.Left);
    v.flag("Top", r.Top);
    v.flag("Right", r.Right);
    v.flag("Bottom", r.Bottom);
}

template <class V, class R>
requires RecordOf<R, mgd_arenaslot>
void visit(V& v, R& r) {
    visitBase(v, r);
    v.flag("b_show", r.b_show);
    v.i32("b_ID", r.b_ID);
}

// The lists carry no kind tag in the byte form, so their position identifies them. Adding,
// removing or moving one changes the layout that kLayoutVersion stands for.
template <class V, class D>
void visitLists(V& v, D& d) {
    v.list("Blocks", d.Blocks);
    v.list("Boxes", d.Boxes);
    v.list("Ditches", d.Ditches);
    v.list("EnemyDoors", d.EnemyDoors);
    v.list("Limits", d.Limits);
    v.list("Mines", d.Mines);
    v.list("Needles", d.Needles);
    v.list("Tnts", d.Tnts);
    v.list("TransDoors", d.TransDoors);
    v.list("Walls", d.Walls);
    v.list("Arenaslots", d.Arenaslots);
}

// The smallest stored record: an empty name and three numbers. Bounds how many records a count may claim.
constexpr size_t kSmallestRecord = 4 + 3 * 4;

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): names are
// shown in logs and printed as JSON, which both need real text.
bool wellFormedUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xc2 && b <= 0xdf) {
            // Lead bytes 0xc0 and 0xc1 are left out because they could only start overlong forms.
            // For c3 a9 the code starts as 3 and becomes (3 << 6) | 0x29 = 0xe9.
            extra = 1;
            code = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            extra = 2;
            code = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            extra = 3;
            code = b & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra and must lie inside the text, so a
        // sequence cut off at the end is refused before it is read.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            code = (code << 6) | (c & 0x3f);
        }
        // Lead bytes alone do not exclude these cases: e0 80 80 decodes to 0, an overlong form,
        // and ed a0 80 to the surrogate 0xd800. Two-byte codes need no test, since their lead
        // starts at 0xc2.
        if ((extra == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        i += extra + 1;
    }
    return true;
}

// Bytes

class ByteWriter {
public:
    std::vector<uint8_t> out;

    void u8(uint8_t v) { out.push_back(v); }
    // Low byte first whatever the machine's own order: 0x0102 becomes 02 01. ByteReader assembles
    // numbers the same way.
    void u16(uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The length counts bytes, not characters, and no terminator follows. The name parameter is
    // there only to fit the visitor shape.
    void str(const char*, const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    void i32(const char*, const int32_t& v) { u32(static_cast<uint32_t>(v)); }
    void flag(const char*, const bool& v) { u8(v ? 1 : 0); }
    // Sides have no presence mark, so a null one is written as a default TransDoorInfo and comes
    // back as an object.
    void side(const char*, const std::shared_ptr<TransDoorInfo>& s) {
        const TransDoorInfo blank;
        visit(*this, s ? *s : blank);
    }
    // An absent list is the single byte 0 and an empty one is 1 plus a zero count, so the
    // difference survives a round trip. Null records are written blank to keep the count true.
    template <class R>
    void list(const char*, const RecordList<R>& list) {
        u8(list ? 1 : 0);
        if (!list) return;
        u32(static_cast<uint32_t>(list->size()));
        const R blank;
        for (const auto& record : *list)
            visit(*this, record ? static_cast<const R&>(*record) : blank);
    }
};

// A bounds-checked cursor over borrowed bytes. Both the bytes and the error string must outlive
// it. Once failed_ is set nothing more is consumed, and number reads give 0.
class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, std::string& error) : bytes_(bytes), error_(error) {}

    bool failed() const { return failed_; }
    size_t remaining() const { return bytes_.size() - pos_; }

    // Only the first failure is recorded, because later ones would merely follow from it. The
    // false result lets callers return it directly.
    bool fail(std::string text) {
        if (!failed_) error_ = "map data at byte " + std::to_string(pos_) + ": " + std::move(text);
        failed_ = true;
        return false;
    }

    // All or nothing: on short input neither `out` nor pos_ changes, so the message gives the
    // offset where the value began. Comparing with remaining() avoids a sum that could overflow.
    bool take(void* out, size_t n, const char* what) {
        if (failed_) return false;
        if (n > remaining())
            return fail(std::string("truncated in ") + what + " (" + std::to_string(n) + " bytes needed, " +
                        std::to_string(remaining()) + " left)");
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A 0 may be a stored value or a failure, so callers that act on the number test failed_
    // first.
    uint32_t u32(const char* what) {
        uint8_t b[4] = {};
        if (!take(b, 4, what)) return 0;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t u16(const char* what) {
        uint8_t b[2] = {};
        if (!take(b, 2, what)) return 0;
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint8_t u8(const char* what) {
        uint8_t b = 0;
        take(&b, 1, what);
        return b;
    }

    void str(const char* name, std::string& s) {
        const uint32_t n = u32(name);
        if (failed_) return;
        // Checked before the copy, so a false length can neither read past the end nor cause a
        // huge allocation.
        if (n > remaining()) {
            fail(std::string(name) + ": a text of " + std::to_string(n) + " bytes with " +
                 std::to_string(remaining()) + " left");
            return;
        }
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        if (!wellFormedUtf8(s)) {
            fail(std::string(name) + ": the text is not UTF-8");
            return;
        }
        // Moves on only after the UTF-8 test, so that error points at the start of the text.
        pos_ += n;
    }
    void i32(const char* name, int32_t& v) { v = static_cast<int32_t>(u32(name)); }
    // Accepting only 0 and 1 gives each truth value a single stored form, the one ByteWriter
    // produces.
    void flag(const char* name, bool& v) {
        const uint8_t b = u8(name);
        if (failed_) return;
        if (b > 1) fail(std::string(name) + ": " + std::to_string(b) + " is not a truth value (0 or 1)");
        v = b == 1;
    }
    void side(const char*, std::shared_ptr<TransDoorInfo>& s) {
        s = std::make_shared<TransDoorInfo>();
        visit(*this, *s);
    }
    template <class R>
    void list(const char* name, RecordList<R>& list) {
        const uint8_t present = u8(name);
        if (failed_) return;
        if (present > 1) {
            fail(std::string(name) + ": presence mark " + std::to_string(present) + " (0 or 1 expected)");
            return;
        }
        if (present == 0) {
            list.reset();
            return;
        }
        const uint32_t count = u32(name);
        if (failed_) return;
        // Limits the reserve below to what the input could hold: with 100 bytes left, at most 100
        // / 16 = 6 records pass. Dividing avoids the overflow that multiplying the count could
        // bring.
        if (count > remaining() / kSmallestRecord) {
            fail(std::string(name) + ": " + std::to_string(count) + " records cannot fit in the " +
                 std::to_string(remaining()) + " bytes left");
            return;
        }
        std::vector<std::shared_ptr<R>> records;
        records.reserve(count);
        // Stops at the first failure. The partly read record is still added, but FromBytes then
        // discards the whole map.
        for (uint32_t i = 0; i < count && !failed_; ++i) {
            auto record = std::make_shared<R>();
            visit(*this, *record);
            records.push_back(std::move(record));
        }
        list = std::move(records);
    }

private:
    std::span<const uint8_t> bytes_;
    std::string& error_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// JSON

class JsonWriter {
public:
    // The ordered type keeps keys in the order they are added, so the output follows the visit
    // order instead of the alphabet.
    OrderedJson out = OrderedJson::object();

    void str(const char* name, const std::string& s) { out[name] = s; }
    void i32(const char* name, const int32_t& v) { out[name] = v; }
    void flag(const char* name, const bool& v) { out[name] = v; }
    void side(const char* name, const std::shared_ptr<TransDoorInfo>& s) {
        const TransDoorInfo blank;
        out[name] = write(s ? *s : blank);
    }
    template <class R>
    void list(const char* name, const RecordList<R>& list) {
        // An absent list leaves its key out, while an empty one is written as []. JsonReader::list
        // keeps the two apart in the same way.
        if (!list) return;
        OrderedJson items = OrderedJson::array();
        const R blank;
        for (const auto& record : *list)
            items.push_back(write(record ? static_cast<const R&>(*record) : blank));
        out[name] = std::move(items);
    }

    // Each nested object gets its own writer, so its keys cannot mix with the parent's. The
    // explicit move is needed because `out` is a member, which a return statement would otherwise
    // copy.
    template <class R>
    static OrderedJson write(const R& record) {
        JsonWriter w;
        visit(w, record);
        return std::move(w.out);
    }
};

// Reads the fields of one JSON object, with a further reader made for each nested object. It
// tracks the keys taken so that finish can refuse the rest, and carries a path so errors can name
// a place such as Blocks[2].row. The JSON and the error string are borrowed and must outlive it.
class JsonReader {
public:
    JsonReader(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    bool failed() const { return failed_; }

    bool fail(const std::string& where, const std::string& text) {
        if (!failed_) error_ = where + ": " + text;
        failed_ = true;
        return false;
    }

    void str(const char* name, std::string& s) {
        if (const Json* j = field(name, true)) {
            if (!j->is_string()) return (void)fail(at(name), "expected a string");
            s = j->get<std::string>();
        }
    }
    void i32(const char* name, int32_t& v) {
        if (const Json* j = field(name, true)) {
            if (!j->is_number_integer()) return (void)fail(at(name), "expected a whole number");
            const auto n = j->get<int64_t>();
            // The unsigned test covers values above the int64_t range, which the conversion can
            // turn negative: 18446744073709551615 would arrive as -1 and pass the first two tests.
            // A number written as 1.0 was already refused as not an integer.
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max() ||
                (j->is_number_unsigned() && j->get<uint64_t>() > std::numeric_limits<int32_t>::max()))
                return (void)fail(at(name), "out of the 32-bit range");
            v = static_cast<int32_t>(n);
        }
    }
    void flag(const char* name, bool& v) {
        if (const Json* j = field(name, true)) {
            if (!j->is_boolean()) return (void)fail(at(name), "expected true or false");
            v = j->get<bool>();
        }
    }
    // Unlike a list, a side must be present and must be an object; null is refused by read.
    void side(const char* name, std::shared_ptr<TransDoorInfo>& s) {
        if (const Json* j = field(name, true)) {
            s = std::make_shared<TransDoorInfo>();
            read(*j, at(name), *s);
        }
    }
    template <class R>
    void list(const char* name, RecordList<R>& list) {
        list.reset();
        const Json* j = field(name, false);
        // A missing key and an explicit null both mean an absent list.
        if (!j || j->is_null()) return;
        if (!j->is_array()) return (void)fail(at(name), "expected an array of records or null");
        std::vector<std::shared_ptr<R>> records;
        records.reserve(j->size());
        for (size_t i = 0; i < j->size() && !failed_; ++i) {
            auto record = std::make_shared<R>();
            read((*j)[i], at(name) + "[" + std::to_string(i) + "]", *record);
            records.push_back(std::move(record));
        }
        list = std::move(records);
    }

    // Refuses keys no field took.
    void finish() {
        // Equal counts mean every key was taken, which holds because each field is asked for once.
        // Only otherwise does the slower walk look for the key to report.
        if (failed_ || seen_ == object_.size()) return;
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (!taken_.contains(it.key())) {
                fail(at(it.key()), "unknown field");
                return;
            }
        }
    }

    // Reads a nested object with its own reader, then copies the failure state back. Without that
    // copy the parent would carry on after a bad record, as only the error text is shared.
    template <class R>
    void read(const Json& j, const std::string& path, R& record) {
        if (failed_) return;
        if (!j.is_object()) return (void)fail(path, "expected an object");
        JsonReader inner(j, path, error_);
        visit(inner, record);
        inner.finish();
        failed_ = inner.failed_;
    }

    std::string at(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }

    // Null means missing or already failed, and only a missing required field raises an error. The
    // pointer leads into the caller's JSON, so it is valid only while that lives.
    const Json* field(const char* name, bool required) {
        if (failed_) return nullptr;
        auto it = object_.find(name);
        if (it == object_.end()) {
            if (required) fail(at(name), "missing");
            return nullptr;
        }
        ++seen_;
        taken_.insert(name);
        return &*it;
    }

private:
    const Json& object_;
    std::string path_;
    std::string& error_;
    bool failed_ = false;
    size_t seen_ = 0;
    std::set<std::string> taken_;
};

}  // namespace

// Writes the mark, layout version, data version, header and lists in that order. A map with an
// empty name and no tiles takes 29 bytes: 4 + 2 + 4 + 4 + 4, then one absence byte for each of the
// 11 lists.
std::vector<uint8_t> ToBytes(const MapData& data) {
    ByteWriter w;
    w.out.insert(w.out.end(), kMagic, kMagic + 4);
    w.u16(kLayoutVersion);
    w.i32("Version", data.Version);
    const MapBaseInfo blank;
    const MapBaseInfo& info = data.MapInfo ? *data.MapInfo : blank;
    w.str("Name", info.Name);
    w.i32("GroundIndex", info.GroundIndex);
    visitLists(w, data);
    return std::move(w.out);
}

std::unique_ptr<MapData> FromBytes(std::span<const uint8_t> bytes, std::string& error) {
    ByteReader r(bytes, error);
    char magic[4] = {};
    if (!r.take(magic, 4, "the magic")) return nullptr;
    if (std::memcmp(magic, kMagic, 4) != 0) {
        r.fail("not map data (no FWMD mark)");
        return nullptr;
    }
    // This number describes the byte layout and is checked before anything that depends on it. The
    // Version read later belongs to the data and is accepted as it is.
    const uint16_t layout = r.u16("the layout version");
    if (r.failed()) return nullptr;
    if (layout != kLayoutVersion) {
        r.fail("layout version " + std::to_string(layout) + " is not " + std::to_string(kLayoutVersion));
        return nullptr;
    }
    // No check is needed between the reads below, since a failed reader consumes nothing more.
    // MapInfo can be dereferenced because a new MapData creates its header.
    auto data = std::make_unique<MapData>();
    r.i32("Version", data->Version);
    r.str("MapInfo.Name", data->MapInfo->Name);
    r.i32("MapInfo.GroundIndex", data->MapInfo->GroundIndex);
    visitLists(r, *data);
    if (r.failed()) return nullptr;
    // Leftover bytes mean the input is not exactly one map, so it is refused even though every
    // record was read.
    if (r.remaining() != 0) {
        r.fail(std::to_string(r.remaining()) + " bytes after the last record");
        return nullptr;
    }
    return data;
}

// JSON carries neither the mark nor the layout version, as its fields are found by name.
OrderedJson ToJson(const MapData& data) {
    JsonWriter w;
    w.out["Version"] = data.Version;
    const MapBaseInfo blank;
    const MapBaseInfo& info = data.MapInfo ? *data.MapInfo : blank;
    w.out["MapInfo"] = OrderedJson{{"Name", info.Name}, {"GroundIndex", info.GroundIndex}};
    visitLists(w, data);
    return std::move(w.out);
}

std::unique_ptr<MapData> FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "map data: expected a JSON object";
        return nullptr;
    }
    auto data = std::make_unique<MapData>();
    JsonReader r(json, "", error);
    r.i32("Version", data->Version);
    if (const Json* info = r.field("MapInfo", true)) {
        if (!info->is_object()) {
            r.fail("MapInfo", "expected an object");
        } else {
            JsonReader header(*info, "MapInfo", error);
            header.str("Name", data->MapInfo->Name);
            header.i32("GroundIndex", data->MapInfo->GroundIndex);
            header.finish();
            // The outer reader does not know of this failure. Going on would let later reads
            // succeed and return a map with a faulty header.
            if (header.failed()) return nullptr;
        }
    }
    visitLists(r, *data);
    // Must follow the last field read, or keys not yet asked for would be reported as unknown.
    r.finish();
    if (r.failed()) return nullptr;
    return data;
}

}  // namespace fern::host::MapDataCodec
