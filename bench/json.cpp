// JSON model speed: the lenient parser, the one-line and indented writers and the binary form,
// on a generated document of about 1 MB and on each shipped data table (resources/data/*.json).
// The same texts are parsed by nlohmann-json in the same run, as a reference point.
//
// Beside them, three documents (records of objects, 2 MB of numbers, strings with escapes)
// measured against RapidJSON's DOM as the anchor, in the same run: parsing, a walk reading
// every leaf's Value, AsInt and AsFloat, keyed reads of the numbers, and the tree's memory.
// RapidJSON is a benchmark-only reference; the game never links it.
#include "engine/runtime/binary_io.h"
#include "foundation/json_arena.h"
#include "foundation/json_binary.h"
#include "foundation/json_parser.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Live heap bytes while g_counting, for the tree's memory (the sizes malloc hands out,
// overheads included); off for the timed runs.
namespace {
std::atomic<std::int64_t> g_liveBytes{0};
bool g_counting = false;
}  // namespace

// GCC takes free() on memory from this operator new for a mismatch; both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (g_counting) g_liveBytes.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (p && g_counting) g_liveBytes.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new(std::size_t size, std::align_val_t align) {
    void* p = std::aligned_alloc(std::size_t(align), (size + std::size_t(align) - 1) & ~(std::size_t(align) - 1));
    if (!p) throw std::bad_alloc();
    if (g_counting) g_liveBytes.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }

namespace {

// Records like the game's tables: ids, keys, prices, flags, small lists and nested objects.
std::string GenerateDocument(std::size_t targetBytes) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> small(0, 999);
    std::uniform_real_distribution<double> real(0.0, 10000.0);
    std::string out = "{\"version\": \"1.4.2\", \"records\": [\n";
    for (int id = 1; out.size() < targetBytes; ++id) {
        if (id > 1) out += ",\n";
        std::ostringstream r;
        r.precision(9);
        r << "  {\"id\": " << id << ", \"nameKey\": \"item.name." << id << "\", \"descKey\": \"item.desc." << id
          << "\", \"basePrice\": " << real(rng) << ", \"growth\": 1." << small(rng) << ", \"income\": "
          << small(rng) * 37 << ", \"enabled\": " << (small(rng) % 2 ? "true" : "false")
          << ", \"icon\": \"icons/item_" << id << "\", \"tags\": [\"a\", \"b" << small(rng)
          << "\", \"c\"], \"unlock\": {\"stage\": " << small(rng) % 40 << ", \"rank\": " << small(rng) % 12
          << ", \"note\": \"line one\\nline \\\"two\\\" \\u00e9\"}}";
        out += r.str();
    }
    out += "\n]}";
    return out;
}

const std::string& GeneratedDocument() {
    static const std::string doc = GenerateDocument(1 << 20);
    return doc;
}

void Parse(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        JsonNodePtr root = JsonParser::Parse(*text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

void ParseReference(benchmark::State& state, const std::string* text) {
    // The reference parser is strict, so it reads the generated document (standard JSON);
    // a shipped table it rejects is reported as an error instead of a figure.
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            state.SkipWithError("not strict JSON");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

void WriteOneLine(benchmark::State& state, const std::string* text) {
    JsonNodePtr root = JsonParser::Parse(*text);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = root->ToString();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void WriteIndented(benchmark::State& state, const std::string* text) {
    JsonNodePtr root = JsonParser::Parse(*text);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = root->ToIndentedString("");
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void WriteBinary(benchmark::State& state, const std::string* text) {
    JsonNodePtr root = JsonParser::Parse(*text);
    std::size_t bytes = 0;
    for (auto _ : state) {
        engine::BinaryWriter writer;
        root->WriteBinary(writer);
        bytes = writer.Length();
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void ReadBinary(benchmark::State& state, const std::string* text) {
    engine::BinaryWriter writer;
    JsonParser::Parse(*text)->WriteBinary(writer);
    const std::vector<std::uint8_t>& bytes = writer.Bytes();
    for (auto _ : state) {
        engine::BinaryReader reader = engine::BinaryReader::View(std::span<const std::uint8_t>(bytes));
        JsonNodePtr root = JsonNode::ReadBinary(reader);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// ---- Against the anchor ----------------------------------------------------------------------

constexpr const char* kNumberKeys[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
constexpr int kNumberRecords = 29000;  // of eight numbers each: 232,000 numbers

// 2 MB of numbers: records of eight keyed numbers (integers and decimals).
std::string NumbersDocument() {
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    std::string out = "[";
    char buf[64];
    for (int r = 0; r < kNumberRecords; ++r) {
        out += r ? ",{" : "{";
        for (int k = 0; k < 8; ++k) {
            const double v = real(rng);
            const int n = k % 4 == 0 ? std::snprintf(buf, sizeof buf, "%d", int(v)) : std::snprintf(buf, sizeof buf, "%.3f", v);
            out += k ? ",\"" : "\"";
            out += kNumberKeys[k];
            out += "\":";
            out.append(buf, std::size_t(n));
        }
        out += "}";
    }
    out += "]";
    return out;
}

// Strings with escapes: quotes, backslashes, line breaks, tabs and \u escapes in longer texts.
std::string StringsDocument() {
    std::mt19937 rng(4242);
    std::string out = "[";
    for (int r = 0; out.size() < (1 << 20); ++r) {
        out += r ? ",{" : "{";
        out += "\"title\":\"Song \\\"" + std::to_string(r) + "\\\" \\u00e9t\\u00e9\",";
        out += "\"lyrics\":\"first line\\nsecond\\tline with a \\\\ backslash and \\u2665 " +
               std::to_string(rng() % 100000) + "\",";
        out += "\"artist\":\"Band " + std::to_string(rng() % 1000) + "\"}";
    }
    out += "]";
    return out;
}

const std::string& AnchorDocument(int which) {
    static const std::string docs[] = {GenerateDocument(1 << 20), NumbersDocument(), StringsDocument()};
    return docs[which];
}
constexpr const char* kAnchorNames[] = {"objects", "numbers", "strings"};

// The heap the model's tree of the document holds (measured once, outside the timing, with
// every block taken fresh from the heap).
std::int64_t ModelTreeBytes(const std::string& text) {
    JsonArena::DropSpareBlocks();
    g_counting = true;
    const std::int64_t before = g_liveBytes.load();
    JsonNodePtr root = JsonParser::Parse(text);
    const std::int64_t bytes = g_liveBytes.load() - before;
    g_counting = false;
    root = nullptr;
    return bytes;
}

void ParseModel(benchmark::State& state) {
    const std::string& text = AnchorDocument(int(state.range(0)));
    for (auto _ : state) {
        JsonNodePtr root = JsonParser::Parse(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["tree_bytes"] = double(ModelTreeBytes(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(kAnchorNames[state.range(0)]);
}

// The same, every parse on blocks fresh from the heap (as a program's first parse is): the
// blocks kept from the previous tree are handed back outside the timing.
void ParseModelFreshBlocks(benchmark::State& state) {
    const std::string& text = AnchorDocument(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        JsonArena::DropSpareBlocks();
        state.ResumeTiming();
        JsonNodePtr root = JsonParser::Parse(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(kAnchorNames[state.range(0)]);
}

void ParseAnchor(benchmark::State& state) {
    const std::string& text = AnchorDocument(int(state.range(0)));
    std::int64_t treeBytes = 0;
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError()) {
            state.SkipWithError("not strict JSON");
            break;
        }
        treeBytes = std::int64_t(sizeof doc + doc.GetAllocator().Capacity());
        benchmark::DoNotOptimize(&doc);
    }
    state.counters["tree_bytes"] = double(treeBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(kAnchorNames[state.range(0)]);
}

// Every leaf's text, integer and float, containers walked depth first.
// The leaf's text is read through its view (get_Value would copy it).
void WalkModelNode(JsonNode& node, double& sum, std::size_t& bytes) {
    if (node.kind() == JsonNode::Kind::Array) {
        for (const JsonNodePtr& child : static_cast<JsonArray&>(node).children()) WalkModelNode(*child, sum, bytes);
    } else if (node.kind() == JsonNode::Kind::Object) {
        for (const auto& member : static_cast<JsonObject&>(node).members()) WalkModelNode(*member.node, sum, bytes);
    } else if (node.kind() == JsonNode::Kind::Value) {
        if (const auto text = static_cast<JsonValue&>(node).text()) bytes += text->size();
        sum += node.get_AsInt();
        sum += node.get_AsFloat();
    }
}

void WalkAnchorValue(const rapidjson::Value& v, double& sum, std::size_t& bytes) {
    if (v.IsArray()) {
        for (const auto& child : v.GetArray()) WalkAnchorValue(child, sum, bytes);
    } else if (v.IsObject()) {
        for (const auto& member : v.GetObject()) WalkAnchorValue(member.value, sum, bytes);
    } else if (v.IsString()) {
        bytes += v.GetStringLength();
    } else if (v.IsNumber()) {
        sum += v.IsInt() ? v.GetInt() : 0;
        sum += v.GetFloat();
    } else if (v.IsBool()) {
        sum += v.GetBool();
    }
}

void WalkModel(benchmark::State& state) {
    JsonNodePtr root = JsonParser::Parse(AnchorDocument(int(state.range(0))));
    for (auto _ : state) {
        double sum = 0;
        std::size_t bytes = 0;
        WalkModelNode(*root, sum, bytes);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(kAnchorNames[state.range(0)]);
}

void WalkAnchor(benchmark::State& state) {
    rapidjson::Document doc;
    const std::string& text = AnchorDocument(int(state.range(0)));
    doc.Parse(text.data(), text.size());
    for (auto _ : state) {
        double sum = 0;
        std::size_t bytes = 0;
        WalkAnchorValue(doc, sum, bytes);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(kAnchorNames[state.range(0)]);
}

// The 232,000 numbers read by key, as floats, record by record.
void KeyedReadsModel(benchmark::State& state) {
    JsonNodePtr root = JsonParser::Parse(AnchorDocument(1));
    for (auto _ : state) {
        float sum = 0;
        for (const JsonNodePtr& record : root->get_AsArray()->children())
            for (const char* key : kNumberKeys) sum += record[key]->get_AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNumberRecords * 8);
}

void KeyedReadsAnchor(benchmark::State& state) {
    rapidjson::Document doc;
    const std::string& text = AnchorDocument(1);
    doc.Parse(text.data(), text.size());
    for (auto _ : state) {
        float sum = 0;
        for (const auto& record : doc.GetArray())
            for (const char* key : kNumberKeys) sum += record[key].GetFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNumberRecords * 8);
}

void RegisterAnchored() {
    benchmark::RegisterBenchmark("Anchored/Parse", ParseModel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/ParseFreshBlocks", ParseModelFreshBlocks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/ParseRapidJSON", ParseAnchor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/Walk", WalkModel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/WalkRapidJSON", WalkAnchor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/KeyedReads", KeyedReadsModel)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Anchored/KeyedReadsRapidJSON", KeyedReadsAnchor)->Unit(benchmark::kMillisecond);
}

void Register(const std::string& name, const std::string* text) {
    benchmark::RegisterBenchmark(("Parse/" + name).c_str(), Parse, text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ParseReference/" + name).c_str(), ParseReference, text)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WriteOneLine/" + name).c_str(), WriteOneLine, text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WriteIndented/" + name).c_str(), WriteIndented, text)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WriteBinary/" + name).c_str(), WriteBinary, text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ReadBinary/" + name).c_str(), ReadBinary, text)->Unit(benchmark::kMicrosecond);
}

std::vector<std::pair<std::string, std::string>>& ShippedTables() {
    static std::vector<std::pair<std::string, std::string>> tables;
    return tables;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAnchored();
    Register("generated_1MB", &GeneratedDocument());

    namespace fs = std::filesystem;
    const fs::path dir = fs::path(BW_RESOURCES_DIR) / "data";
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        auto& tables = ShippedTables();
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            tables.emplace_back(entry.path().filename().string(), s.str());
        }
        std::sort(tables.begin(), tables.end());
        for (const auto& [name, text] : tables) Register(name, &text);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
