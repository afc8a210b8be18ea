// JSON model speed: the lenient parser, the one-line and indented writers and the binary form,
// on a generated document of about 1 MB and on each shipped data table (resources/data/*.json).
// The same texts are parsed by nlohmann-json in the same run, as a reference point.
#include "engine/runtime/binary_io.h"
#include "foundation/json_binary.h"
#include "foundation/json_parser.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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
