/*
 * Shares glyph state images among buttons through image lists of a given cell size. A list tracks
 * which slots are in use, reuses the lowest free slot on AddMasked and only marks a slot free on
 * Delete. The cache hands out the newest list of a size, makes one when none exists, and frees a
 * list in ReturnList once its count is zero. The single cache is created on first use and
 * registers its own reset at module shutdown.
 */
#include "controls/km_glyph_cache.h"

#include <algorithm>

#include "framework/core/module_state.h"
#include "framework/gui/bitmap.h"

namespace {
std::unique_ptr<TKmGlyphCache>& Instance() {
  static std::unique_ptr<TKmGlyphCache> cache;
  return cache;
}
}  // namespace

TKmGlyphList::TKmGlyphList(int Width, int Height) : TImageList(nullptr, Width, Height) {}

int TKmGlyphList::AddMasked(const TBitmap& Image, TColor MaskColor) {
  // The first free slot is reused; otherwise the base list appends and used_ grows to the new
  // Count.
  const auto free = std::find(used_.begin(), used_.end(), false);
  int slot;
  if (free == used_.end()) {
    slot = TImageList::AddMasked(Image, MaskColor);
    used_.resize(Count(), false);
  } else {
    slot = static_cast<int>(free - used_.begin());
    ReplaceMasked(slot, Image, MaskColor);
  }
  used_[slot] = true;
  ++used_count_;
  return slot;
}

void TKmGlyphList::Delete(int Index) {
  // Indexes that are out of range or already free are ignored, so a double Delete cannot lower the
  // count twice.
  if (Index < 0 || Index >= static_cast<int>(used_.size()) || !used_[Index]) return;
  used_[Index] = false;
  --used_count_;
}

TKmGlyphList* TKmGlyphCache::GetList(int Width, int Height) {
  // The search runs from the back, so the newest list of that size is returned.
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == Width && (*it)->Height() == Height) return it->get();
  lists_.push_back(std::make_unique<TKmGlyphList>(Width, Height));
  return lists_.back().get();
}

void TKmGlyphCache::ReturnList(TKmGlyphList* List) {
  // A list that still has images in use is kept.
  if (!List || List->UsedCount() > 0) return;
  std::erase_if(lists_, [List](const auto& l) { return l.get() == List; });
}

TKmGlyphCache& KmGlyphCache() {
  auto& c = Instance();
  if (!c) {
    c = std::make_unique<TKmGlyphCache>();
    // The shutdown hook is registered once, when the cache is first made, and resets the same
    // pointer.
    RegisterModuleShutdown("KmGlyphCache", [] { Instance().reset(); });
  }
  return *c;
}

bool KmGlyphCacheExists() { return Instance() != nullptr; }
