// UpdatableView: what INSERT, UPDATE and DELETE may change through a view, found from its query
// as Oracle's rules have it: the tables of its one query block, which of them are key-preserved
// (each of their rows appears at most once in the view), which base column each view column is,
// and the WITH READ ONLY / CHECK OPTION restriction. Pure function of the query and a catalog
// snapshot; session thread.
#pragma once

#include <string>
#include <vector>

#include "embedded/engine/catalog.h"
#include "embedded/engine/translator.h"
#include "embedded/sql/ast.h"

namespace ociembedded {

struct ViewBase {
  std::string alias;  // as the view's query names it
  const CatObject* table = nullptr;
  bool key_preserved = false;
};

struct ViewColumn {
  std::string name;
  int base = -1;            // index in bases; -1: an expression (virtual column)
  std::string base_column;  // the table's column
};

struct UpdatableView {
  bool simple = false;  // one block over tables, no DISTINCT, GROUP BY, aggregates, ROWNUM
  bool read_only = false;
  bool check_option = false;
  std::vector<ViewBase> bases;
  std::vector<ViewColumn> columns;
  int rowid_base = -1;  // the first key-preserved table: its rowid is the view's ROWID

  const ViewColumn* Column(const std::string& name) const {
    for (const ViewColumn& c : columns)
      if (c.name == name) return &c;
    return nullptr;
  }
};

// The hidden column of a view that carries the rowid of its key-preserved table.
inline constexpr const char* kViewRowidColumn = "ORA$ROWID";

// Analyzes a view's query; `names` are the view's column names (empty: the query's own).
UpdatableView AnalyzeViewQuery(const sql::Select& query, const std::vector<std::string>& names,
                               const std::string& restriction, const TranslateEnv& env);

// Analyzes a stored view (its text as written, with any WITH clause).
UpdatableView AnalyzeView(const CatObject& view, const TranslateEnv& env);

}  // namespace ociembedded
