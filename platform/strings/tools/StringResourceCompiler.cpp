// Build tool: turns the text files of a string-resource library into the C++ tables of
// StringTables.h.
//
//   StringResourceCompiler <output.cpp> [--strings <strings.txt>] <NAME.txt>...
//
// Each NAME.txt becomes the resource NAME of type STRINGLIST: its bytes as they are,
// followed by the end mark (byte 26) that every such resource ends with. The strings
// file holds the numbered strings, one "id=text" a line; empty lines and lines that
// begin with "#" are skipped. Bytes are Windows-1252 and are copied unchanged.
// Mistakes in the files (a byte 26 of their own, a line longer than a resource line may
// be, a name that is not a plain identifier, an id given twice) stop the build.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kEndMark = 26;
constexpr size_t kMaxLineLength = 255;

struct Resource {
    std::string name;
    std::vector<unsigned char> bytes;
};

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool PlainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool Fail(const std::string& text)
{
    std::fprintf(stderr, "StringResourceCompiler: %s\n", text.c_str());
    return false;
}

bool CheckResourceText(const std::string& path, const std::vector<unsigned char>& bytes)
{
    size_t lineLength = 0;
    int lineNumber = 1;
    for (unsigned char byte : bytes) {
        if (byte == kEndMark)
            return Fail(path + ": holds the end mark byte 26 itself (the build adds it)");
        if (byte == '\r' || byte == '\n') {
            if (byte == '\n')
                ++lineNumber;
            lineLength = 0;
            continue;
        }
        if (++lineLength > kMaxLineLength)
            return Fail(path + ":" + std::to_string(lineNumber) + ": line longer than 255 characters");
    }
    return true;
}

bool ReadStrings(const std::string& path, std::map<int, std::string>& strings)
{
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes))
        return Fail("cannot read " + path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t equals = line.find('=');
        std::string idText = line.substr(0, equals);
        if (equals == std::string::npos || idText.empty()
            || !std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Fail(path + ":" + std::to_string(lineNumber) + ": expected id=text");
        int id = std::stoi(idText);
        if (!strings.emplace(id, line.substr(equals + 1)).second)
            return Fail(path + ":" + std::to_string(lineNumber) + ": string " + idText + " given twice");
    }
    return true;
}

void WriteBytes(std::ostream& out, const std::string& symbol, const std::vector<unsigned char>& bytes)
{
    out << "const unsigned char " << symbol << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            out << "\n   ";
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02x,", bytes[i]);
        out << hex;
    }
    out << "\n};\n";
}

bool WriteSource(const std::string& path, const std::vector<Resource>& resources,
                 const std::map<int, std::string>& strings)
{
    std::ostringstream out;
    out << "// Written by StringResourceCompiler from the library's text files; do not edit.\n\n"
           "#include \"StringTables.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < resources.size(); ++i)
        WriteBytes(out, "resource" + std::to_string(i), resources[i].bytes);
    size_t n = 0;
    for (const auto& [id, text] : strings) {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        bytes.push_back(0);
        WriteBytes(out, "string" + std::to_string(n++), bytes);
    }
    out << "\n} // namespace\n\nconst KelbResourceEntry kelbResources[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "    {\"" << resources[i].name << "\", \"STRINGLIST\", resource" << i << ", "
            << resources[i].bytes.size() << "},\n";
    if (resources.empty())
        out << "    {\"\", \"\", nullptr, 0},\n";
    out << "};\nconst int kelbResourceCount = " << resources.size() << ";\n\n";
    out << "const KelbStringEntry kelbStrings[] = {\n";
    n = 0;
    for (const auto& [id, text] : strings)
        out << "    {" << id << ", string" << n++ << ", " << text.size() << "},\n";
    if (strings.empty())
        out << "    {0, nullptr, 0},\n";
    out << "};\nconst int kelbStringCount = " << strings.size() << ";\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    return static_cast<bool>(file) || Fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: StringResourceCompiler <output.cpp> [--strings <file>] <NAME.txt>...\n");
        return 2;
    }
    const std::string output = argv[1];
    std::vector<Resource> resources;
    std::map<int, std::string> strings;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--strings" && i + 1 < argc) {
            if (!ReadStrings(argv[++i], strings))
                return 1;
            continue;
        }
        Resource resource;
        resource.name = BaseName(arg);
        if (!PlainName(resource.name)) {
            Fail(arg + ": a resource name is upper-case letters, digits and '_'");
            return 1;
        }
        if (std::any_of(resources.begin(), resources.end(),
                        [&](const Resource& r) { return r.name == resource.name; })) {
            Fail(arg + ": resource given twice");
            return 1;
        }
        if (!ReadFile(arg, resource.bytes)) {
            Fail("cannot read " + arg);
            return 1;
        }
        if (!CheckResourceText(arg, resource.bytes))
            return 1;
        resource.bytes.push_back(kEndMark);
        resources.push_back(std::move(resource));
    }
    return WriteSource(output, resources, strings) ? 0 : 1;
}
