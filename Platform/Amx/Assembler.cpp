/*
 * Turns assembly text into the bytes of an Amx image in two passes. Parsing goes line by line,
 * gives labels their byte offsets and queues statements while counting the cells each will take,
 * so a label can be used before it is defined. Emitting then fills and sorts the name tables,
 * numbers the natives, and encodes the queue into code and data. Both passes must agree on the
 * size of each statement, or every label after it points at the wrong cell. Errors travel as a
 * thrown Fault and come back as a line number and message in the result.
 */
#include "Platform/Amx/Assembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "Platform/Amx/Image.h"
#include "Platform/Amx/Opcodes.h"

namespace Platform::Amx
{
namespace
{
// The longest text a data or debug directive may hold.
constexpr size_t kMaxTextBytes = 64 * 1024;
// The most cells one ".space" may reserve.
constexpr int64_t kMaxSpaceCells = 1024 * 1024;

struct Token
{
    enum Kind
    {
        Word,
        Number,
        Text,
        Comma,
        Plus,
        Minus,
        Colon,
    } kind;
    // For a Text, the bytes with their escapes already resolved and without the quotes.
    std::string text;
    // Used by Number alone. A number read from the source lies in 0 to 0xFFFFFFFF, because a minus
    // sign is a token of its own.
    int64_t value = 0;
};

// Thrown from any depth of parsing or emitting and caught in Assembly::Run, which adds the line
// number. Throwers therefore give only the message.
struct Fault
{
    std::string message;
};

// One signed part of a sum: "a - 4" becomes the terms a and 4, the second one negative.
struct Term
{
    bool negative = false;
    Token token;
};
using Expression = std::vector<Term>;

enum class Section
{
    Code,
    Data,
};

struct Statement
{
    int32_t line = 0;
    Section section = Section::Code;
    std::string name; // mnemonic or directive
    std::vector<Expression> operands;
    // Taken before the statement's own cells are counted, so it marks the start. The jrel encoding
    // needs it to turn a target into a distance.
    int32_t offset = 0; // bytes into its section
};

struct Label
{
    Section section;
    int32_t offset;
};

bool IsWordStart(char c)
{
    return std::isalpha(uint8_t(c)) != 0 || c == '_' || c == '@' || c == '.';
}

// Since '.' and '@' count as word characters, a dotted mnemonic such as "push.adr" stays one
// token.
bool IsWordChar(char c)
{
    return IsWordStart(c) || std::isdigit(uint8_t(c)) != 0;
}

// Expects i just past the backslash and leaves it past the last character used, so the caller can
// go on reading from there.
char ReadEscape(std::string_view line, size_t& i)
{
    if (i >= line.size())
        throw Fault{"unfinished escape"};
    const char c = line[i++];
    switch (c)
    {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case '0':
        return '\0';
    case '\\':
    case '"':
    case '\'':
        return c;
    case 'x':
    {
        int value = 0;
        int digits = 0;
        // Takes at most two digits: "\x414" is the byte 0x41 followed by the character '4'.
        while (i < line.size() && digits < 2 && std::isxdigit(uint8_t(line[i])) != 0)
        {
            const char h = char(std::tolower(uint8_t(line[i++])));
            // Digits sort below lower-case letters, so one comparison tells them apart: "\x4b"
            // gives 4 * 16 + 11 = 75.
            value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
            ++digits;
        }
        if (digits == 0)
            throw Fault{"\\x without hex digits"};
        return char(value);
    }
    default:
        throw Fault{std::string("unknown escape \\") + c};
    }
}

std::vector<Token> Tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ';')
            break;
        // A carriage return counts as space too, so lines ending in "\r\n" need no special care.
        if (std::isspace(uint8_t(c)) != 0)
        {
            ++i;
            continue;
        }
        if (c == ',' || c == '+' || c == '-' || c == ':')
        {
            tokens.push_back({c == ',' ? Token::Comma : c == '+' ? Token::Plus : c == '-' ? Token::Minus : Token::Colon,
                              std::string(1, c)});
            ++i;
            continue;
        }
        if (c == '"')
        {
            std::string text;
            ++i;
            for (;;)
            {
                if (i >= line.size())
                    throw Fault{"text without its closing quote"};
                const char t = line[i++];
                if (t == '"')
                    break;
                text.push_back(t == '\\' ? ReadEscape(line, i) : t);
                // Checked after each byte, so a text of exactly kMaxTextBytes still passes.
                if (text.size() > kMaxTextBytes)
                    throw Fault{"text too long"};
            }
            tokens.push_back({Token::Text, text});
            continue;
        }
        if (c == '\'')
        {
            ++i;
            if (i >= line.size())
                throw Fault{"character without its closing quote"};
            char value = line[i++];
            if (value == '\\')
                value = ReadEscape(line, i);
            if (i >= line.size() || line[i] != '\'')
                throw Fault{"character without its closing quote"};
            ++i;
            // Going through uint8_t keeps bytes above 127 positive: '\xff' is 255, not -1.
            tokens.push_back({Token::Number, std::string(1, value), int64_t(uint8_t(value))});
            continue;
        }
        if (std::isdigit(uint8_t(c)) != 0)
        {
            size_t end = i;
            // Takes letters along with digits, so "12ab" is refused as one bad number instead of
            // being split into 12 and ab.
            while (end < line.size() && IsWordChar(line[end]))
                ++end;
            const std::string_view digits = line.substr(i, end - i);
            // A bare "0x" does not count as hex. It is read as decimal, stops at the 'x' and is
            // refused below.
            const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
            const std::string_view body = hex ? digits.substr(2) : digits;
            uint64_t value = 0;
            const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, hex ? 16 : 10);
            // The value must use up the whole token and fit in 32 bits. Parsing into 64 bits lets
            // the limit be tested after the conversion.
            if (ec != std::errc() || ptr != body.data() + body.size() || value > 0xFFFFFFFFull)
                throw Fault{"bad number \"" + std::string(digits) + "\""};
            tokens.push_back({Token::Number, std::string(digits), int64_t(value)});
            i = end;
            continue;
        }
        if (IsWordStart(c))
        {
            size_t end = i;
            while (end < line.size() && IsWordChar(line[end]))
                ++end;
            tokens.push_back({Token::Word, std::string(line.substr(i, end - i))});
            i = end;
            continue;
        }
        throw Fault{std::string("unexpected character '") + c + "'"};
    }
    return tokens;
}

// Operands: expressions separated by commas or by nothing (a term that no + or - joins starts the next).
std::vector<Expression> ParseOperands(const std::vector<Token>& tokens, size_t from)
{
    std::vector<Expression> operands;
    size_t i = from;
    while (i < tokens.size())
    {
        Expression expression;
        bool negative = false;
        bool expectTerm = true;
        while (i < tokens.size())
        {
            const Token& token = tokens[i];
            if (expectTerm)
            {
                if (token.kind == Token::Minus || token.kind == Token::Plus)
                {
                    // Signs before a term combine: in "5 - -3" the first minus sets negative and
                    // the second clears it, giving 5 + 3 = 8.
                    negative = negative != (token.kind == Token::Minus);
                    ++i;
                    continue;
                }
                if (token.kind != Token::Word && token.kind != Token::Number && token.kind != Token::Text)
                    throw Fault{"operand expected before \"" + token.text + "\""};
                expression.push_back({negative, token});
                negative = false;
                expectTerm = false;
                ++i;
                if (token.kind == Token::Text)
                    break; // a text is never summed: a sign after it starts the next operand
                continue;
            }
            // A sign after a term always joins, whatever the spacing: "1 -2" is one operand worth
            // -1, while "1, -2" is two.
            if (token.kind == Token::Plus || token.kind == Token::Minus)
            {
                negative = token.kind == Token::Minus;
                expectTerm = true;
                ++i;
                continue;
            }
            break;
        }
        if (expectTerm)
            throw Fault{"operand expected at the end"};
        operands.push_back(std::move(expression));
        if (i < tokens.size() && tokens[i].kind == Token::Comma)
        {
            ++i;
            // Without this test a trailing comma would be silently accepted, as the outer loop
            // would simply end.
            if (i == tokens.size())
                throw Fault{"operand expected after ','"};
        }
    }
    return operands;
}

int32_t FindOpcode(std::string_view name)
{
    // A second spelling for the same instruction. As ParseLine also looks names up here,
    // "pushaddr" cannot be a label either.
    if (name == "pushaddr")
        name = "push.adr";
    // Starts at 1 because 0 is the answer for an unknown name, which callers test for.
    for (int32_t op = 1; op < kOpcodeCount; ++op)
        if (kOpcodes[op].name == name)
            return op;
    return 0;
}

// Demands a lone, unsigned text, so callers can use the result without looking at the terms. The
// reference points into the statement and lasts no longer than it does.
const std::string& TextOperand(const Statement& s, size_t index)
{
    if (index >= s.operands.size() || s.operands[index].size() != 1 || s.operands[index][0].token.kind != Token::Text ||
        s.operands[index][0].negative)
        throw Fault{s.name + " needs a text in quotes as operand " + std::to_string(index + 1)};
    return s.operands[index][0].token.text;
}

// Looks at the first operand only; callers check the count first. Directive calls it just for its
// checks, so that a bad name is reported during parsing, and Emit calls it again for the value.
const std::string& NameOperand(const Statement& s)
{
    if (s.operands.size() < 1 || s.operands[0].size() != 1 || s.operands[0][0].token.kind != Token::Word)
        throw Fault{s.name + " needs a name"};
    const std::string& name = s.operands[0][0].token.text;
    if (name.size() >= size_t(kNameLength))
        throw Fault{"the name \"" + name + "\" is longer than " + std::to_string(kNameLength - 1) + " characters"};
    return name;
}

void ExpectOperands(const Statement& s, size_t count)
{
    if (s.operands.size() != count)
        throw Fault{s.name + " takes " + std::to_string(count) + " operand" + (count == 1 ? "" : "s") + ", not " +
                    std::to_string(s.operands.size())};
}

int32_t NameCells(const std::string& name)
{
    // The added cell guarantees room for at least one zero byte: with four-byte cells, 3
    // characters take 1 cell and 4 take 2.
    return int32_t(name.size() / kCellBytes) + 1;
}

// Bytes zero-ended and padded to whole cells, first byte lowest (as the machine reads names).
void AppendBytes(std::vector<Cell>& out, const std::string& text)
{
    const int32_t cells = NameCells(text);
    for (int32_t c = 0; c < cells; ++c)
    {
        uint32_t cell = 0;
        for (int32_t b = 0; b < kCellBytes; ++b)
        {
            const size_t at = size_t(c * kCellBytes + b);
            // Positions past the text stay zero, which gives both the ending and the padding:
            // "abc" becomes 0x00636261.
            if (at < text.size())
                cell |= uint32_t(uint8_t(text[at])) << (8 * b);
        }
        out.push_back(Cell(cell));
    }
}

// Holds the state of a single run. Labels, statements and sizes pile up and are not reset, so each
// text needs a new object.
class Assembly
{
public:
    AssemblyResult Run(std::string_view text)
    {
        AssemblyResult result;
        try
        {
            Parse(text);
            m_Line = 0;
            Emit(result.image);
            result.ok = true;
        }
        catch (const Fault& fault)
        {
            result.ok = false;
            // A failed run hands back no bytes, even if some had been written.
            result.image.clear();
            result.line = m_Line;
            result.message = (m_Line > 0 ? "line " + std::to_string(m_Line) + ": " : std::string()) + fault.message;
        }
        return result;
    }

private:
    void Parse(std::string_view text)
    {
        size_t start = 0;
        int32_t line = 0;
        // The "<=" makes an empty text count as one empty line. A text ending in a newline
        // likewise gets one more empty line, which adds no statement.
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            m_Line = ++line;
            ParseLine(text.substr(start, end - start));
            start = end + 1;
        }
    }

    void ParseLine(std::string_view line)
    {
        const std::vector<Token> tokens = Tokenize(line);
        size_t i = 0;
        // Several labels may share a line and then share an offset. They are placed before the
        // statement is handled, so a label in front of ".data" still belongs to the section that
        // was open until then.
        while (i + 1 < tokens.size() && tokens[i].kind == Token::Word && tokens[i + 1].kind == Token::Colon)
        {
            const std::string& name = tokens[i].text;
            if (name[0] == '.' || FindOpcode(name) != 0)
                throw Fault{"\"" + name + "\" cannot be a label"};
            // Labels of both sections share one map, so a name used in code cannot be used again
            // in data.
            if (!m_Labels.emplace(name, Label{m_Section, Offset()}).second)
                throw Fault{"the label \"" + name + "\" is defined twice"};
            i += 2;
        }
        if (i == tokens.size())
            return;
        if (tokens[i].kind != Token::Word)
            throw Fault{"instruction or directive expected, not \"" + tokens[i].text + "\""};
        Statement s;
        s.line = m_Line;
        s.section = m_Section;
        s.name = tokens[i].text;
        s.operands = ParseOperands(tokens, i + 1);
        s.offset = Offset();
        if (s.name[0] == '.')
            Directive(s);
        else
            Instruction(s);
    }

    // Returns a reference so that Grow can update the count of whichever section is open.
    int32_t& Offset() { return m_Section == Section::Code ? m_CodeBytes : m_DataBytes; }

    void Grow(int64_t cells)
    {
        // Summed in 64 bits so that the limit is tested before narrowing to int32_t. The limit
        // applies to each section by itself.
        const int64_t grown = int64_t(Offset()) + cells * kCellBytes;
        if (cells < 0 || grown > kMaxMemoryBytes)
            throw Fault{"the program grows too large"};
        Offset() = int32_t(grown);
    }

    // The cell count given here must equal what Emit later writes for the statement. The statement
    // is moved into the queue, so callers must not read it afterwards.
    void Keep(Statement& s, int64_t cells)
    {
        Grow(cells);
        m_Statements.push_back(std::move(s));
    }

    void InCode(const Statement& s)
    {
        if (m_Section != Section::Code)
            throw Fault{s.name + " belongs in .code"};
    }

    void Instruction(Statement& s)
    {
        InCode(s);
        const int32_t op = FindOpcode(s.name);
        if (op == 0)
            throw Fault{"unknown instruction \"" + s.name + "\""};
        // These two carry a name of varying length, which the fixed operand count below cannot
        // describe. The directives work out their size.
        if (op == int32_t(Opcode::File) || op == int32_t(Opcode::Symbol))
            throw Fault{"write " + s.name + " as ." + s.name};
        if (op == int32_t(Opcode::Casetbl))
        {
            // One default plus two operands per case always makes an odd number.
            if (s.operands.empty() || s.operands.size() % 2 != 1)
                throw Fault{"casetbl takes a default and pairs of value and label"};
            // The two extra cells are the opcode and the case count: a default with two cases has
            // 5 operands and takes 7 cells.
            Keep(s, int64_t(s.operands.size()) + 2);
            return;
        }
        ExpectOperands(s, size_t(kOpcodes[op].operands));
        Keep(s, 1 + kOpcodes[op].operands);
    }

    void Directive(Statement& s)
    {
        const std::string d = s.name; // a copy: Keep moves the statement away
        if (d == ".code" || d == ".data")
        {
            ExpectOperands(s, 0);
            // Each section keeps its own byte count, so returning to one carries on where it
            // stopped.
            m_Section = d == ".code" ? Section::Code : Section::Data;
        }
        else if (d == ".cell")
        {
            InData(s);
            if (s.operands.empty())
                throw Fault{".cell needs at least one value"};
            Keep(s, int64_t(s.operands.size()));
        }
        else if (d == ".string" || d == ".packed")
        {
            InData(s);
            ExpectOperands(s, 1);
            const std::string& text = TextOperand(s, 0);
            if (text.find('\0') != std::string::npos)
                throw Fault{"a text may not hold \\0"};
            // A .string spends a cell on each character plus one for the ending zero, while
            // .packed fits four characters in a cell: "abcde" takes 6 cells or 2.
            Keep(s, d == ".string" ? int64_t(text.size()) + 1 : NameCells(text));
        }
        else if (d == ".space")
        {
            InData(s);
            ExpectOperands(s, 1);
            // The size must be known now, as later offsets depend on it. Labels are therefore
            // refused, since some may not be defined yet.
            const int64_t cells = Constant(s.operands[0]);
            if (cells < 0 || cells > kMaxSpaceCells)
                throw Fault{".space takes 0 to " + std::to_string(kMaxSpaceCells) + " cells"};
            Keep(s, cells);
        }
        else if (d == ".public" || d == ".native" || d == ".pubvar" || d == ".library" || d == ".main")
        {
            ExpectOperands(s, 1);
            NameOperand(s);
            // Queued without growing the section: these declarations feed the tables and the entry
            // point, not code or data.
            m_Statements.push_back(std::move(s));
        }
        else if (d == ".tag")
        {
            ExpectOperands(s, 2);
            NameOperand(s);
            m_Statements.push_back(std::move(s));
        }
        else if (d == ".stack")
        {
            ExpectOperands(s, 1);
            const int64_t cells = Constant(s.operands[0]);
            if (cells < Machine::kStackMarginCells || cells > kMaxStackCells)
                throw Fault{".stack takes " + std::to_string(Machine::kStackMarginCells) + " to " +
                            std::to_string(kMaxStackCells) + " cells"};
            // Takes no space in the image sections, and a later .stack replaces an earlier one.
            m_StackCells = int32_t(cells);
        }
        else if (d == ".file")
        {
            InCode(s);
            ExpectOperands(s, 2);
            m_Debug = true;
            // Three cells for opcode, byte size and file number, then the name.
            Keep(s, 3 + NameCells(TextOperand(s, 1)));
        }
        else if (d == ".line")
        {
            InCode(s);
            ExpectOperands(s, 1);
            m_Debug = true;
            // Records the file current at this point, since by the time of Emit m_CurrentFile
            // holds the last one. It is added after the count check, so the source itself gives
            // only the line.
            s.operands.push_back({Term{false, Token{Token::Number, "", m_CurrentFile}}});
            Keep(s, 3);
        }
        else if (d == ".symbol")
        {
            InCode(s);
            ExpectOperands(s, 4);
            m_Debug = true;
            // Four cells for opcode, byte size, address and the joined class and kind, then the
            // name.
            Keep(s, 4 + NameCells(TextOperand(s, 0)));
        }
        else if (d == ".srange")
        {
            InCode(s);
            ExpectOperands(s, 2);
            m_Debug = true;
            Keep(s, 3);
        }
        else
            throw Fault{"unknown directive \"" + d + "\""};
        // Done after Keep, so the number is read from the queued statement. It must be a plain
        // number because later .line directives copy it during parsing.
        if (d == ".file")
            m_CurrentFile = Constant(m_Statements.back().operands[0]);
    }

    void InData(const Statement& s)
    {
        if (m_Section != Section::Data)
            throw Fault{s.name + " belongs in .data"};
    }

    // A value that needs no label.
    static int64_t Constant(const Expression& expression)
    {
        int64_t value = 0;
        for (const Term& term : expression)
        {
            if (term.token.kind != Token::Number)
                throw Fault{"a number is needed here, not \"" + term.token.text + "\""};
            value += term.negative ? -term.token.value : term.token.value;
        }
        return value;
    }

    // Needs the finished label map, and for native names the finished index map, so it is used
    // only while emitting. A label yields its byte offset within its own section.
    Cell Evaluate(const Expression& expression, bool nativeAllowed) const
    {
        int64_t value = 0;
        for (const Term& term : expression)
        {
            int64_t v = 0;
            if (term.token.kind == Token::Number)
                v = term.token.value;
            else if (term.token.kind == Token::Word)
            {
                const auto label = m_Labels.find(term.token.text);
                const auto native = m_NativeIndex.find(term.token.text);
                // A label wins over a native of the same name.
                if (label != m_Labels.end())
                    v = label->second.offset;
                else if (nativeAllowed && native != m_NativeIndex.end())
                    v = native->second;
                else
                    throw Fault{"unknown name \"" + term.token.text + "\""};
            }
            else
                throw Fault{"a text cannot be a value here"};
            value += term.negative ? -v : v;
        }
        // Accepts both the signed and the unsigned reading of a cell, so -1 and 0xFFFFFFFF are
        // both valid and give the same bits. Only the final sum is tested; partial sums may go
        // beyond the range.
        if (value < std::numeric_limits<int32_t>::min() || value > int64_t(std::numeric_limits<uint32_t>::max()))
            throw Fault{"the value does not fit in a cell"};
        return Cell(uint32_t(uint64_t(value)));
    }

    // Compares with m_CodeBytes, so it is meaningful only once parsing has counted all the code.
    const Label& FindLabel(const std::string& name, Section section) const
    {
        const auto found = m_Labels.find(name);
        if (found == m_Labels.end() || found->second.section != section)
            throw Fault{"\"" + name + "\" is no " + (section == Section::Code ? "code" : "data") + " label"};
        // An entry point must start an instruction, not stand past the last one.
        if (section == Section::Code && found->second.offset >= m_CodeBytes)
            throw Fault{"\"" + name + "\" marks no instruction"};
        return found->second;
    }

    // Duplicates are refused within one table only; a public and a native may share a name.
    static void AddName(std::vector<Record>& table, const std::string& name, Cell address)
    {
        for (const Record& record : table)
            if (record.name == name)
                throw Fault{"\"" + name + "\" is declared twice"};
        table.push_back({address, name});
    }

    void Emit(std::vector<uint8_t>& bytes)
    {
        Image image;
        std::optional<Cell> entry;
        // Tables first: the natives' indexes follow their sorted order.
        for (const Statement& s : m_Statements)
        {
            m_Line = s.line;
            if (s.name == ".native")
                AddName(image.natives, NameOperand(s), 0);
            else if (s.name == ".library")
                AddName(image.libraries, NameOperand(s), 0);
            else if (s.name == ".tag")
                AddName(image.tags, NameOperand(s), Cell(Constant(s.operands[1])));
            else if (s.name == ".public")
                AddName(image.publics, NameOperand(s), FindLabel(NameOperand(s), Section::Code).offset);
            else if (s.name == ".pubvar")
                AddName(image.pubvars, NameOperand(s), FindLabel(NameOperand(s), Section::Data).offset);
            else if (s.name == ".main")
            {
                if (entry)
                    throw Fault{".main is given twice"};
                entry = FindLabel(NameOperand(s), Section::Code).offset;
            }
        }
        // Must come before the numbering below, because sorting moves the records: natives
        // declared as "b" then "a" get the indexes 1 and 0.
        for (std::vector<Record>* table : {&image.publics, &image.natives, &image.libraries, &image.pubvars, &image.tags})
            std::sort(table->begin(), table->end(),
                      [](const Record& a, const Record& b) { return a.name < b.name; });
        for (size_t i = 0; i < image.natives.size(); ++i)
            m_NativeIndex[image.natives[i].name] = int32_t(i);
        if (!entry)
        {
            // Without .main, a code label called "main" serves as the entry point. One that is a
            // data label or stands at the end of the code is passed over without an error.
            const auto main = m_Labels.find("main");
            if (main != m_Labels.end() && main->second.section == Section::Code && main->second.offset < m_CodeBytes)
                entry = main->second.offset;
        }

        // Writes the statements in source order, so each lands at the offset counted for it.
        // Declarations such as .public match no branch here, as the first loop has dealt with
        // them.
        for (const Statement& s : m_Statements)
        {
            m_Line = s.line;
            std::vector<Cell>& out = s.section == Section::Code ? image.code : image.data;
            if (s.name == ".cell")
                for (const Expression& e : s.operands)
                    out.push_back(Evaluate(e, false));
            else if (s.name == ".string")
            {
                for (const char c : TextOperand(s, 0))
                    out.push_back(Cell(uint8_t(c)));
                out.push_back(0);
            }
            else if (s.name == ".packed")
            {
                const std::string& text = TextOperand(s, 0);
                for (int32_t c = 0; c < NameCells(text); ++c)
                {
                    uint32_t cell = 0;
                    for (int32_t b = 0; b < kCellBytes; ++b)
                    {
                        const size_t at = size_t(c * kCellBytes + b);
                        // First byte highest, the reverse of AppendBytes: "abc" becomes
                        // 0x61626300.
                        if (at < text.size())
                            cell |= uint32_t(uint8_t(text[at])) << (24 - 8 * b);
                    }
                    out.push_back(Cell(cell));
                }
            }
            else if (s.name == ".space")
                out.insert(out.end(), size_t(Constant(s.operands[0])), 0);
            else if (s.name == ".file")
            {
                const std::string& name = TextOperand(s, 1);
                out.push_back(Cell(Opcode::File));
                // The size in bytes of what follows this cell, here the file number and the name.
                // The opcode and the size cell itself are left out.
                out.push_back((1 + NameCells(name)) * kCellBytes);
                out.push_back(Evaluate(s.operands[0], false));
                AppendBytes(out, name);
            }
            else if (s.name == ".line")
            {
                out.push_back(Cell(Opcode::Line));
                out.push_back(Evaluate(s.operands[0], false));
                out.push_back(Evaluate(s.operands[1], false));
            }
            else if (s.name == ".symbol")
            {
                const std::string& name = TextOperand(s, 0);
                const Cell symbolClass = Evaluate(s.operands[2], false);
                const Cell kind = Evaluate(s.operands[3], false);
                out.push_back(Cell(Opcode::Symbol));
                // Counts the address, the joined class and kind, and the name.
                out.push_back((2 + NameCells(name)) * kCellBytes);
                out.push_back(Evaluate(s.operands[1], false));
                // The kind is cut to the low byte so that it cannot spill into the class: class 1
                // and kind 2 give 0x102.
                out.push_back(Cell(uint32_t(symbolClass) << 8 | (uint32_t(kind) & 0xFF)));
                AppendBytes(out, name);
            }
            else if (s.name == ".srange")
            {
                out.push_back(Cell(Opcode::Srange));
                out.push_back(Evaluate(s.operands[0], false));
                out.push_back(Evaluate(s.operands[1], false));
            }
            else if (s.name[0] != '.')
                EmitInstruction(s, out);
        }
        image.header.flags = m_Debug ? kFlagDebug : 0;
        // An image without an entry point stores -1.
        image.header.cip = entry.value_or(-1);
        bytes = image.Write(m_StackCells * kCellBytes);
    }

    void EmitInstruction(const Statement& s, std::vector<Cell>& out) const
    {
        const int32_t op = FindOpcode(s.name);
        out.push_back(op);
        if (op == int32_t(Opcode::Casetbl))
        {
            // Integer division drops the default from the count: 5 operands are 2 cases.
            out.push_back(Cell(s.operands.size() / 2));
            for (const Expression& e : s.operands)
                out.push_back(Evaluate(e, false));
            return;
        }
        // Only this instruction may name a native, which becomes its index in the sorted table.
        const bool native = op == int32_t(Opcode::SysreqC);
        for (const Expression& e : s.operands)
            out.push_back(Evaluate(e, native));
        // Makes the target relative to the end of this two-cell instruction: a jrel at offset 8
        // aiming at 0 stores 0 - 16 = -16. Unsigned subtraction lets a backward jump wrap to the
        // right bits.
        if (op == int32_t(Opcode::Jrel))
            out.back() = Cell(uint32_t(out.back()) - uint32_t(s.offset + 2 * kCellBytes));
    }

    int32_t m_Line = 0;
    Section m_Section = Section::Code;
    int32_t m_CodeBytes = 0;
    int32_t m_DataBytes = 0;
    int32_t m_StackCells = kDefaultStackCells;
    int64_t m_CurrentFile = 0;
    bool m_Debug = false;
    std::map<std::string, Label> m_Labels;
    // Stays empty until Emit has sorted the natives.
    std::map<std::string, int32_t> m_NativeIndex;
    std::vector<Statement> m_Statements;
};
} // namespace

AssemblyResult Assemble(std::string_view text)
{
    // A new object for each call, so nothing carries over from one text to the next.
    return Assembly().Run(text);
}
} // namespace Platform::Amx
