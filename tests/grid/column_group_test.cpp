// Column groups (parents, depth, showing, the last column of a group, expanding), moving columns
// and groups, and the header levels a column's title shows.
#include <gtest/gtest.h>

#include "tests/grid/column_host_stub.h"

namespace {

// H heads A, S and B; S heads B; C and D stand alone.
class ColumnGroupTest : public ColumnFixture {
 protected:
  ColumnGroupTest() {
    for (const char* name : {"H", "A", "S", "B", "C", "D"}) AddColumn(name);
    columns[0]->SetExpandCols(3);
    columns[2]->SetExpandCols(1);
  }

  TQColumn* Column(const std::string& Name) {
    for (int i = 0; i < columns.Count(); ++i)
      if (columns[i]->FieldName() == Name) return columns[i];
    return nullptr;
  }

  std::string Order() {
    std::string order;
    for (int i = 0; i < columns.Count(); ++i) order += columns[i]->FieldName();
    return order;
  }

  std::string ShowingOnes() {
    std::string showing;
    for (int i = 0; i < columns.Count(); ++i)
      if (columns[i]->Showing()) showing += columns[i]->FieldName();
    return showing;
  }
};

TEST_F(ColumnGroupTest, ParentsDepthsAndGroupEnds) {
  struct Case {
    const char* column;
    const char* parent;
    int depth;
    const char* last;
    bool head;
  };
  const Case cases[] = {
      {"H", "", 0, "B", true},   {"A", "H", 1, "A", false}, {"S", "H", 1, "B", true},
      {"B", "S", 2, "B", false}, {"C", "", 0, "C", false},  {"D", "", 0, "D", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    TQColumn* column = Column(c.column);
    TQColumn* parent = column->ParentColumn();
    EXPECT_EQ(parent ? parent->FieldName() : "", c.parent);
    EXPECT_EQ(column->Depth(), c.depth);
    EXPECT_EQ(column->LastColumnOfGroup()->FieldName(), c.last);
    EXPECT_EQ(column->IsGroupHead(), c.head);
    EXPECT_EQ(column->EffectiveExpanded(), c.head);  // every column is Expanded by default
  }
  EXPECT_TRUE(Column("H")->IsAncestorOf(Column("B")));
  EXPECT_FALSE(Column("S")->IsAncestorOf(Column("A")));
}

TEST_F(ColumnGroupTest, ShowingFollowsExpandedHeadsAndVisibleParents) {
  struct Case {
    bool h_expanded, s_expanded, h_visible, a_visible;
    const char* showing;
  };
  const Case cases[] = {
      {true, true, true, true, "ABCD"},   // expanded heads give way to their groups
      {true, false, true, true, "ASCD"},  // S collapsed shows itself instead of B
      {false, true, true, true, "HCD"},   // H collapsed hides its whole group
      {false, true, false, true, "CD"},   // a hidden collapsed head shows nothing
      {true, true, false, true, "CD"},    // nor does its group
      {true, false, true, false, "SCD"},  // a hidden member alone
  };
  host.loading = true;  // only the flags
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showing);
    Column("H")->SetExpanded(c.h_expanded);
    Column("S")->SetExpanded(c.s_expanded);
    Column("H")->SetVisible(c.h_visible);
    Column("A")->SetVisible(c.a_visible);
    EXPECT_EQ(ShowingOnes(), c.showing);
  }
}

TEST_F(ColumnGroupTest, ExpandedAtRunTimeTellsTheGrid) {
  host.loading = true;
  Column("S")->SetExpanded(false);
  host.loading = false;
  EXPECT_TRUE(host.expanded.empty());
  Column("H")->SetExpanded(false);
  Column("H")->SetExpanded(false);
  Column("S")->SetExpanded(true);
  using Call = std::pair<TQColumn*, bool>;
  EXPECT_EQ(host.expanded, (std::vector<Call>{{Column("H"), false}, {Column("S"), true}}));
}

TEST_F(ColumnGroupTest, GroupsMoveTogether) {
  struct Case {
    const char* column;
    int to;
    const char* order;
  };
  const Case cases[] = {
      {"C", 0, "CHASBD"},  {"H", 5, "CDHASB"},  // a group of four ends at the last position
      {"S", 0, "SBHACD"},                       // left, with its member
      {"A", 9, "HSBCDA"},                       // beyond the end: the last position
      {"H", 1, "CHASBD"},                       // into its own group: behind the next column
      {"B", -3, "BHASCD"},                      // before the start: the first position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " to " + std::to_string(c.to));
    ASSERT_EQ(Order(), "HASBCD");
    const int layouts = host.layouts;
    Column(c.column)->SetIndex(c.to);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(host.layouts, layouts + 1);
    EXPECT_EQ(host.layout_depth, 0);
    // Back to the start for the next case.
    const char* names = "HASBCD";
    for (int i = 0; i < 6; ++i) Column(std::string(1, names[i]))->TCollectionItem::SetIndex(i);
  }
}

TEST_F(ColumnGroupTest, HeaderLevelsAndTexts) {
  TQColumn* h = Column("H");
  TQColumn* a = Column("A");
  TQColumn* b = Column("B");
  TQColumn* c = Column("C");
  TQColumn* d = Column("D");
  h->Title()->SetCaption("Osoba");
  Column("S")->Title()->SetCaption("Adres");
  c->Title()->SetHeader("A|B");
  c->Title()->SetHeaderHint("hint a|hint b");
  d->Title()->SetHeader("A");

  EXPECT_EQ(c->Title()->HeaderLevels(), 2);
  EXPECT_EQ(c->Title()->HeaderText(0), "A");
  EXPECT_EQ(c->Title()->HeaderText(1), "B");
  EXPECT_EQ(c->Title()->HeaderText(2), "");
  EXPECT_EQ(c->Title()->HeaderHintText(1), "hint b");
  EXPECT_EQ(d->Title()->HeaderLevels(), 1);
  EXPECT_EQ(d->Title()->HeaderText(0), c->Title()->HeaderText(0));  // one shared band cell
  EXPECT_EQ(h->Title()->HeaderLevels(), 0);

  // Members carry their heads' captions above their own header.
  EXPECT_EQ(a->Title()->EffectiveHeader(), "Osoba");
  a->Title()->SetHeader("X");
  EXPECT_EQ(a->Title()->EffectiveHeader(), "Osoba|X");
  EXPECT_EQ(b->Title()->EffectiveHeader(), "Osoba|Adres");
  h->Title()->SetHeader("Dane");
  EXPECT_EQ(b->Title()->EffectiveHeader(), "Dane|Osoba|Adres");
  EXPECT_EQ(b->Title()->HeaderLevels(), 3);
  // Hints line up with the levels: the head's header hint, its title hint, then the own ones.
  h->Title()->SetHeaderHint("data");
  Column("S")->Title()->SetHint("where");
  b->Title()->SetHeader("Ulica");
  b->Title()->SetHeaderHint("street");
  EXPECT_EQ(b->Title()->HeaderText(3), "Ulica");
  EXPECT_EQ(b->Title()->HeaderHintText(0), "data");
  EXPECT_EQ(b->Title()->HeaderHintText(1), "");
  EXPECT_EQ(b->Title()->HeaderHintText(2), "where");
  EXPECT_EQ(b->Title()->HeaderHintText(3), "street");

  h->Title()->SetHeader("");
  h->Title()->SetCaption("");
  h->SetFieldName("");
  EXPECT_EQ(a->Title()->EffectiveHeader(), " |X");
}

class ColumnMoveFieldsTest : public ColumnFixture {
 protected:
  ColumnMoveFieldsTest() {
    for (const char* name : {"F1", "F2", "F3", "F4"}) data->FieldDefs().Add(name, ftInteger);
  }

  std::string FieldOrder() {
    std::string order;
    for (TField* field : data->Fields()) order += field->FieldName() + " ";
    return order;
  }

  std::string ColumnOrder() {
    std::string order;
    for (int i = 0; i < columns.Count(); ++i) order += columns[i]->FieldName() + " ";
    return order;
  }
};

TEST_F(ColumnMoveFieldsTest, DraggingADefaultColumnReordersTheFields) {
  Open();
  for (TField* field : data->Fields()) columns.AddDefault()->SetField(field);
  columns[2]->SetIndex(0);
  EXPECT_EQ(FieldOrder(), "F3 F1 F2 F4 ");
  EXPECT_EQ(ColumnOrder(), "F3 F1 F2 F4 ");
  columns[0]->SetIndex(3);
  EXPECT_EQ(FieldOrder(), "F1 F2 F4 F3 ");
  EXPECT_EQ(ColumnOrder(), "F1 F2 F4 F3 ");

  // The grid matching its default columns to the fields moves columns only.
  host.updating_fields = true;
  columns[3]->SetIndex(2);
  EXPECT_EQ(FieldOrder(), "F1 F2 F4 F3 ");
  EXPECT_EQ(ColumnOrder(), "F1 F2 F3 F4 ");
}

TEST_F(ColumnMoveFieldsTest, StoredColumnsLeaveTheFieldsAlone) {
  Open();
  columns.SetState(csCustomized);
  columns[2]->SetIndex(0);
  EXPECT_EQ(FieldOrder(), "F1 F2 F3 F4 ");
  EXPECT_EQ(ColumnOrder(), "F3 F1 F2 F4 ");
}

}  // namespace
