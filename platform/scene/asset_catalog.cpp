/*
 * Fills the catalogue of picture and sound names by listing an asset folder, without opening the
 * files themselves.
 */
#include "platform/scene/asset_catalog.h"

#include <system_error>

namespace ll {

namespace {
template <class Add>
void addStems(const std::filesystem::path& folder, std::string_view extension, Add add) {
  std::error_code ec;
  // With the error code a missing folder ends the loop instead of throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    // The match is case-sensitive, and only the last extension goes: "a.b.png" gives "a.b".
    if (p.extension() == extension && it->is_regular_file(ec)) add(p.stem().string());
  }
}
}  // namespace

void AssetCatalog::addFolder(const std::filesystem::path& dir) {
  addStems(dir / "art", ".png", [this](std::string n) { addImage(std::move(n)); });
  addStems(dir / "sounds", ".json", [this](std::string n) { addSound(std::move(n)); });
}

AssetCatalog AssetCatalog::fromFolder(const std::filesystem::path& dir) {
  AssetCatalog c;
  c.addFolder(dir);
  return c;
}

}  // namespace ll
