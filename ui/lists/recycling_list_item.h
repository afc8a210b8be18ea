// RecyclingListItem: the base of every row a recycling list shows (RecyclingListView). A list
// keeps free rows in pools by reuse identifier and hands a pooled row back to its source,
// which binds it to another item with SetIndex.
//
//   class ScoreRow : public RecyclingListItem {
//       BW_OBJECT(ScoreRow, RecyclingListItem)
//   public:
//       void SetIndex(int index) override { label->set_text(Scores()[index]); }
//   };
//
// The reuse identifier is the row's engine class name unless a row class says otherwise, so
// every row class has a pool of its own; a row whose identifier is empty is destroyed when it
// leaves the list instead of being pooled.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>

class RecyclingListItem : public engine::MonoBehaviour {
    BW_OBJECT(RecyclingListItem, engine::MonoBehaviour)
public:
    // The pool key of the row: its class name by default.
    virtual std::string get_ReuseIdentifier() const { return ClassName(); }
    // Shows the item at `index` of the list's source.
    virtual void SetIndex(int index) = 0;

protected:
    RecyclingListItem() = default;
    RecyclingListItem(const RecyclingListItem& other) : MonoBehaviour(other) {}
};
