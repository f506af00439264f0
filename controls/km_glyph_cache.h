// TKmGlyphList and TKmGlyphCache: the state images of styled-button glyphs, shared by all buttons
// through one image list per cell size. A list hands out slots (reusing freed ones) and counts
// the images in use; when the count reaches zero the cache frees the list. One cache instance for
// the process, KmGlyphCache(), made when the first glyph image is needed. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/object.h"
#include "framework/gui/image_list.h"

class TKmGlyphList : public TImageList {
 public:
  TKmGlyphList(int Width, int Height);
  std::string ClassName() const override { return "TKmGlyphList"; }

  // Puts Image into the first free slot (a new one when none is free); returns the slot.
  int AddMasked(const TBitmap& Image, TColor MaskColor) override;
  // Frees the slot; the picture stays until the slot is reused.
  void Delete(int Index) override;
  int UsedCount() const { return used_count_; }

 private:
  std::vector<bool> used_;
  int used_count_ = 0;
};

class TKmGlyphCache : public TObject {
 public:
  std::string ClassName() const override { return "TKmGlyphCache"; }

  // The list for cells of Width x Height (the newest such list), made when there is none.
  TKmGlyphList* GetList(int Width, int Height);
  // Frees List when no image of it is in use any more.
  void ReturnList(TKmGlyphList* List);
  int Count() const { return static_cast<int>(lists_.size()); }
  bool Empty() const { return lists_.empty(); }

 private:
  std::vector<std::unique_ptr<TKmGlyphList>> lists_;
};

// The shared cache; made on first use, freed by ShutdownModules().
TKmGlyphCache& KmGlyphCache();
// Whether the shared cache exists (it is made lazily).
bool KmGlyphCacheExists();
