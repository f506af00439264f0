// The drag manager behind TControl::BeginDrag: one drag at a time, its source, the control under
// the mouse and whether it accepts. Targets are found among the controls of the source's window.
// Used by TControl only; main thread.
#pragma once

class TControl;

// Mouse events of Source while a drag is pending or running; true when the drag took them.
bool DragMouseMove(TControl* Source, int X, int Y);
bool DragMouseUp(TControl* Source, int X, int Y);
// A control going away is no longer a source or a target.
void DragControlDestroying(TControl* Control);
