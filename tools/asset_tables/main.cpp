// Prints every registered group of level tables as one JSON object: {"group": {...}, ...}.
//   asset_tables [OUT_FILE]   (standard output without a file)

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "asset_tables.h"

namespace {

std::map<std::string, AssetTableWriter>& groups() {
  static std::map<std::string, AssetTableWriter> all;
  return all;
}

}  // namespace

AssetTables::AssetTables(const char* group, AssetTableWriter writer) {
  if (!groups().emplace(group, writer).second) {
    std::fprintf(stderr, "asset_tables: group %s registered twice\n", group);
    std::abort();
  }
}

int main(int argc, char** argv) {
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [name, writer] : groups()) writer(all[name]);
  const std::string text = all.dump(1) + "\n";
  if (argc < 2) {
    std::cout << text;
    return std::cout.good() ? 0 : 1;
  }
  // Written beside, then renamed, so a failed run never leaves half a table behind.
  const std::string target = argv[1];
  const std::string tmp = target + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::fprintf(stderr, "asset_tables: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "asset_tables: cannot rename %s\n", tmp.c_str());
    return 1;
  }
  return 0;
}
