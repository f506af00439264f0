// TAlignment: shared by the record-set layer (field alignment) and the controls (label, panel
// caption), so a unit that sees both declares it once.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
