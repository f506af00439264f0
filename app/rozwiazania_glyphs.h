// The pictures of the main window's styled buttons, drawn by the program: the green tick of
// "Zamknij" (with its grey disabled image beside it), the red cross of "Kasuj przyporządkowanie
// zadania", the open folder of "Zaczytaj pliki" (with its disabled image) and the green disc with
// a left arrow of "Przypisz zadanie do akt. rozwiązania". The bottom-left pixel of each cell is
// the transparent colour. Main thread only (they paint with Qt).
#pragma once

#include <memory>

class TBitmap;

std::unique_ptr<TBitmap> TickGlyph();    // 36 x 18: normal, disabled
std::unique_ptr<TBitmap> CrossGlyph();   // 16 x 16
std::unique_ptr<TBitmap> FolderGlyph();  // 32 x 16: normal, disabled
std::unique_ptr<TBitmap> AssignGlyph();  // 16 x 16
