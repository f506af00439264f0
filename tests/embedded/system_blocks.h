// PL/SQL blocks the data-access layer sends, line by line as it builds them; the engine and the
// OCI tests run them verbatim.
#pragma once

#include <string>

namespace system_blocks {

// The owner and table of a name: own tables, own views, own synonyms, public synonyms, else nulls.
inline constexpr const char* kOwnerResolution[] = {
    "begin",
    "  begin",
    "    select user, table_name into :table_owner, :table_name",
    "      from sys.user_tables where table_name = :name;",
    "  exception when no_data_found then",
    "    begin",
    "      select user, view_name into :table_owner, :table_name",
    "        from sys.user_views where view_name = :name;",
    "    exception when no_data_found then",
    "      begin",
    "        select table_owner, table_name into :table_owner, :table_name",
    "          from sys.user_synonyms where synonym_name = :name;",
    "      exception when no_data_found then",
    "        begin",
    "          select table_owner, table_name into :table_owner, :table_name",
    "            from sys.all_synonyms where owner = 'PUBLIC' and synonym_name = :name;",
    "        exception when no_data_found then",
    "          :table_owner := null; :table_name := null;",
    "        end;",
    "      end;",
    "    end;",
    "  end;",
    "end;",
};

}  // namespace system_blocks
