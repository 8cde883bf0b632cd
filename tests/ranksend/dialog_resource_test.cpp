// The compiled resources of ranksend, read back from the resource compiler's output: the
// dialog template field by field, its language, and the icon group.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <stdexcept>

namespace {

// Styles and ids as Windows defines them.
constexpr std::uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                        WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                        WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_MODALFRAME = 0x80,
                        DS_SETFONT = 0x40, BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, SS_LEFT = 0,
                        ES_AUTOHSCROLL = 0x80;
constexpr std::uint16_t kButtonClass = 0x80, kEditClass = 0x81, kStaticClass = 0x82;
// Primary language 0x11 with sublanguage 1 in the bits from 10 up: 1 << 10 | 0x11 = 0x0411.
constexpr std::uint16_t kJapanese = 0x0411;
constexpr std::uint16_t kDialogType = 5, kIconType = 3, kIconGroupType = 14;

// A resource or class named by a number, written "#" and that number as one unit.
std::u16string ordinal(std::uint16_t value) {
    // The number is stored as a single code unit, not as digits: ordinal(101) is "#" followed by
    // the unit 101, two units in all.
    return u"#" + std::u16string(1, static_cast<char16_t>(value));
}

// Reads little-endian fields from a byte buffer; a read past the end fails the test.
class Reader {
public:
    // Only a reference to the bytes is kept, so the buffer must outlive the reader. The end is an
    // absolute index like the offset; passing the end of one resource keeps a read from running on
    // into the next.
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t end)
        : bytes_(bytes), at_(offset), end_(end) {}

    std::uint16_t u16() {
        need(2);
        // Low byte first: the bytes 0x11 0x04 give 0x0411.
        const auto value = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    std::uint32_t u32() {
        // The low half is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; two u16() calls in one expression could swap the halves.
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }
    std::uint8_t u8() {
        need(1);
        return bytes_[at_++];
    }
    // A zero-terminated UTF-16 string, or 0xFFFF and an ordinal (returned as "#n").
    std::u16string nameOrOrdinal() {
        // The first unit decides the form. A zero here is an empty string and takes up just these
        // two bytes, which is how an absent menu or class name reads.
        const std::uint16_t first = u16();
        if (first == 0xFFFF) return ordinal(u16());
        std::u16string text;
        for (std::uint16_t unit = first; unit != 0; unit = u16())
            text += static_cast<char16_t>(unit);
        return text;
    }
    // Skips padding counted from base, not from the start of the buffer: with base 10 and position
    // 15, five bytes are used and the position moves to 18. The end is not checked here, but by
    // the next read.
    void alignTo4(std::size_t base) {
        while ((at_ - base) % 4 != 0) ++at_;
    }
    std::size_t at() const { return at_; }
    bool atEnd() const { return at_ >= end_; }

private:
    void need(std::size_t count) const {
        if (at_ + count > end_) throw std::out_of_range("resource data ends early");
    }
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// Where one resource lies in the file: the offset is an absolute index of its data, and the size
// leaves out the padding behind it.
struct Resource {
    std::u16string type, name;
    std::uint16_t language = 0;
    std::size_t offset = 0, size = 0;
};

// The entries of a .res file: a header (sizes, type, name, language) and data, each
// aligned to four bytes; the first entry is an empty one.
std::vector<Resource> readResources(const std::vector<std::uint8_t>& bytes) {
    std::vector<Resource> resources;
    std::size_t offset = 0;
    // Eight bytes are the two size fields; fewer left over cannot begin another entry.
    while (offset + 8 <= bytes.size()) {
        Reader header(bytes, offset, bytes.size());
        Resource resource;
        resource.size = header.u32();
        const std::uint32_t headerSize = header.u32();
        resource.type = header.nameOrOrdinal();
        resource.name = header.nameOrOrdinal();
        // Type and name may be strings of any length, so the fixed fields after them start at the
        // next multiple of four from the entry's start.
        header.alignTo4(offset);
        header.u32();  // data version
        header.u16();  // memory flags
        resource.language = header.u16();
        // The stated header size finds the data, not the reader's position, so header fields
        // behind the language need not be read.
        resource.offset = offset + headerSize;
        // Drops the empty entry at the start of the file, which would otherwise be listed as a
        // resource.
        if (resource.size > 0) resources.push_back(resource);
        offset = resource.offset + resource.size;
        // Rounds up to a multiple of four: 61 becomes 64, and 64 stays 64.
        offset = (offset + 3) & ~std::size_t{3};
    }
    return resources;
}

// Turns the UTF-8 literals of the expected values into the UTF-16 units the resources hold. The
// input must be well-formed, as the lead byte alone decides how many bytes are taken. Example: E5
// 90 8D gives 5, then 5 << 6 | 0x10 = 0x150, then 0x150 << 6 | 0x0D = 0x540D.
std::u16string utf16(const std::string& utf8) {
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        std::uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        text += static_cast<char16_t>(code);  // the texts here are all in the basic plane
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// Position and size in dialog units.
struct Box {
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const Box&) const = default;
};

Box readBox(Reader& in) {
    Box box;
    // The order of this list is the order of the fields in the template.
    for (std::int16_t* field : {&box.x, &box.y, &box.cx, &box.cy})
        *field = static_cast<std::int16_t>(in.u16());
    return box;
}

// One control of the template. The defaulted comparison covers each field, so a single EXPECT_EQ
// checks a whole control.
struct Item {
    std::uint32_t style;
    Box box;
    std::uint16_t id;
    std::u16string windowClass;
    std::u16string text;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this function by its name and the argument's type, and calls it when a
// comparison fails. Texts are shown by length, since a UTF-16 string cannot be written to a narrow
// stream.
void PrintTo(const Item& item, std::ostream* out) {
    *out << "style 0x" << std::hex << item.style << std::dec << " at " << item.box.x << ","
         << item.box.y << " size " << item.box.cx << "x" << item.box.cy << " id " << item.id
         << " class ";
    if (item.windowClass.size() == 2 && item.windowClass[0] == u'#')
        *out << "atom 0x" << std::hex << static_cast<unsigned>(item.windowClass[1]) << std::dec;
    else
        *out << "named by a string of " << item.windowClass.size() << " units";
    *out << " text of " << item.text.size() << " units";
}

struct Dialog {
    std::uint32_t style = 0, exStyle = 0;
    Box box;
    std::u16string menu, windowClass, title, font;
    std::uint16_t pointSize = 0;
    std::vector<Item> items;
};

// Reads the fields strictly in template order, since each one starts where the one before it
// ended.
Dialog readDialog(const std::vector<std::uint8_t>& bytes, const Resource& resource) {
    Reader in(bytes, resource.offset, resource.offset + resource.size);
    Dialog dialog;
    dialog.style = in.u32();
    dialog.exStyle = in.u32();
    const std::uint16_t count = in.u16();
    dialog.box = readBox(in);
    dialog.menu = in.nameOrOrdinal();
    dialog.windowClass = in.nameOrOrdinal();
    dialog.title = in.nameOrOrdinal();
    // Point size and font are present only with this style; reading them without it would consume
    // the first control's bytes.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.u16();
        dialog.font = in.nameOrOrdinal();
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        // The strings of the header and of the previous control vary in length, so each control
        // starts at a four-byte boundary counted from the template's start.
        in.alignTo4(resource.offset);
        Item item{};
        item.style = in.u32();
        // The check also moves the reader past the field, so it cannot be dropped without a read
        // in its place. EXPECT is needed because ASSERT does not compile in a function that
        // returns a value.
        EXPECT_EQ(in.u32(), 0u) << "extended style of item " << i;
        item.box = readBox(in);
        item.id = in.u16();
        item.windowClass = in.nameOrOrdinal();
        item.text = in.nameOrOrdinal();
        // Length in bytes of the control's creation data, which is skipped so that the next
        // control is read from the right place.
        const std::uint16_t extra = in.u16();
        for (std::uint16_t k = 0; k < extra; ++k) in.u8();
        dialog.items.push_back(item);
    }
    return dialog;
}

class RanksendResources : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream file(RANKSEND_RES, std::ios::binary);
        // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
        // list.
        ASSERT_TRUE(file) << RANKSEND_RES;
        bytes_.assign(std::istreambuf_iterator<char>(file), {});
        resources_ = readResources(bytes_);
    }

    // The pointers lead into resources_ and stay valid because the list does not change after
    // SetUp.
    std::vector<const Resource*> ofType(std::uint16_t type) const {
        std::vector<const Resource*> found;
        for (const Resource& r : resources_)
            if (r.type == ordinal(type)) found.push_back(&r);
        return found;
    }

    std::vector<std::uint8_t> bytes_;
    std::vector<Resource> resources_;
};

TEST_F(RanksendResources, HoldTheRankingDialogTemplateAsLaidOut) {
    const auto dialogs = ofType(kDialogType);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->name, ordinal(101));
    EXPECT_EQ(dialogs[0]->language, kJapanese);

    const Dialog dialog = readDialog(bytes_, *dialogs[0]);
    EXPECT_EQ(dialog.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.box, (Box{0, 0, 186, 91}));
    EXPECT_EQ(dialog.menu, u"");
    EXPECT_EQ(dialog.windowClass, u"");
    EXPECT_EQ(dialog.title, utf16("ランキング送信"));
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.font, utf16("ＭＳ Ｐゴシック"));

    // The shared bits are 0x50000000; a label becomes 0x50020000, an edit box 0x50810080 and a
    // plain button 0x50010000.
    const std::uint32_t child = WS_CHILD | WS_VISIBLE;
    const std::uint32_t label = child | WS_GROUP | SS_LEFT;
    const std::uint32_t edit = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const std::uint32_t button = child | WS_TABSTOP | BS_PUSHBUTTON;
    // The order counts, as controls are compared by index. The labels' id 0xFFFF is -1 in 16 bits,
    // the usual id of a control the program does not address.
    const Item expected[] = {
        {child | WS_TABSTOP | BS_DEFPUSHBUTTON,
         {109, 70, 34, 14},
         1,
         ordinal(kButtonClass),
         utf16("送信")},
        {button, {144, 70, 33, 14}, 2, ordinal(kButtonClass), utf16("辞退")},
        {label, {14, 19, 15, 8}, 0xFFFF, ordinal(kStaticClass), utf16("名前")},
        {label, {14, 41, 22, 8}, 0xFFFF, ordinal(kStaticClass), utf16("コメント")},
        {edit, {37, 15, 62, 14}, 1000, ordinal(kEditClass), u""},
        {edit, {37, 37, 136, 14}, 1001, ordinal(kEditClass), u""},
        {button, {8, 70, 55, 14}, 1002, ordinal(kButtonClass), utf16("ランキング表示")},
        {label,
         {38, 56, 130, 8},
         0xFFFF,
         ordinal(kStaticClass),
         utf16("※コメントは全角３５文字程度でお願いします")},
    };
    // Must be fatal: the loop indexes dialog.items by the expected count.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(dialog.items[i], expected[i]) << "control " << i + 1 << " in template order";
}

// One 32 x 32 icon of 256 colours, as icon group 102 in Japanese.
TEST_F(RanksendResources, CarryTheProgramIconAsGroup102) {
    const auto groups = ofType(kIconGroupType);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->name, ordinal(102));
    EXPECT_EQ(groups[0]->language, kJapanese);

    Reader group(bytes_, groups[0]->offset, groups[0]->offset + groups[0]->size);
    EXPECT_EQ(group.u16(), 0);  // reserved
    EXPECT_EQ(group.u16(), 1);  // icons
    // Fatal, because the reads below assume that exactly one entry follows.
    ASSERT_EQ(group.u16(), 1);  // entries
    EXPECT_EQ(group.u8(), 32);  // width
    EXPECT_EQ(group.u8(), 32);  // height
    group.u8();                 // colour count: 0 for 256 colours and more
    group.u8();                 // reserved
    group.u16();                // planes
    EXPECT_EQ(group.u16(), 8);  // bits per pixel
    // The entry repeats the size of the icon's data and names the icon by its id; both must match
    // the separate icon resource below, or the group would point at nothing usable.
    const std::uint32_t size = group.u32();
    const std::uint16_t iconId = group.u16();

    const auto icons = ofType(kIconType);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->name, ordinal(iconId));
    EXPECT_EQ(icons[0]->size, size);
}

}  // namespace
