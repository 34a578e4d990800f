-- The published modules every game script may rely on, opened through require as the host opens them.
local lpeg = require "lpeg"
local bit = require "bit"
local cjson = require "cjson"
local cjson_safe = require "cjson.safe"
local zlib = require "zlib"
local xml = require "LuaXML_lib"

local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

-- lpeg: a comma-separated list of numbers
local number = lpeg.C(lpeg.R("09") ^ 1) / tonumber
local list = lpeg.Ct(number * ("," * number) ^ 0) * -1
local parsed = list:match("3,14,159")
check(parsed and #parsed == 3 and parsed[3] == 159, "lpeg list")
check(list:match("3,,4") == nil, "lpeg rejects a bad list")

-- bit
check(bit.band(0xF0F0, 0x0FF0) == 0x00F0, "bit.band")
check(bit.bxor(5, 3) == 6 and bit.lshift(1, 10) == 1024, "bit.bxor/lshift")
check(bit.tohex(255, 4) == "00ff", "bit.tohex")

-- cjson and cjson.safe
local doc = cjson.decode('{"name":"fern","list":[1,2,3],"ok":true}')
check(doc.name == "fern" and doc.list[2] == 2 and doc.ok == true, "cjson.decode")
check(cjson.decode(cjson.encode({a = {1, 2}})).a[2] == 2, "cjson round trip")
check(not pcall(cjson.decode, "{broken"), "cjson raises on bad input")
local value, err = cjson_safe.decode("{broken")
check(value == nil and type(err) == "string", "cjson.safe returns nil and a message")

-- zlib: deflate and inflate a repetitive text
local text = string.rep("fernhost ", 200)
local packed = zlib.deflate()(text, "finish")
check(#packed < #text / 10, "zlib compresses")
local unpacked = zlib.inflate()(packed)
check(unpacked == text, "zlib round trip")

-- LuaXML
local root = xml.eval('<config version="2"><item id="a">one</item><item id="b">two</item></config>')
check(root and root[0] == "config" and root.version == "2", "xml.eval")
local b = xml.find(root, "item", "id", "b")
check(b and b[1] == "two", "xml.find")
local built = xml.new("list")
xml.append(built, "entry").key = "k"
check(xml.str(built):find('<entry key="k"') ~= nil, "xml.new/append/str")
local broken, why = xml.eval("<a><b></a>")
check(broken == nil and why, "xml.eval rejects malformed XML")

-- The host's own modules, opened as the script host opens them.
local encoded = Amf3.amf3_encode.Encode({name = "fern", list = {1, 2, 3}})
local decoded = Amf3.amf3_decode.Decode(encoded)
check(decoded.name == "fern" and decoded.list[3] == 3, "Amf3 round trip")
check(package.loaded["cjson.safe"] ~= nil and package.loaded["cjson"] ~= nil, "cjson entered in _LOADED")
check(type(lua_extensions) == "table" and type(headercvt) == "table", "our native modules are open")

print("modules ok")
