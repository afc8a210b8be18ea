// RecyclingListItem: the base of every row of a recycling scroll list. The list keeps rows
// that scroll out of view in pools keyed by the row's reuse identifier and binds a row to an
// item with SetIndex, so a row shows whatever index it was bound to last.
//
//     class SongRow : public RecyclingListItem {
//         BW_OBJECT(SongRow, RecyclingListItem)
//     public:
//         void SetIndex(int index) override;     // fill the row from item `index`
//     };
//     row->get_ReuseIdentifier();                 // "SongRow": one pool per row class
//
// A row is bound again whenever it is reused, for the same index or another; SetIndex must
// show that index's item whole, whatever the row showed before. A row class whose identifier
// is empty is not pooled: the list destroys such a row when it leaves the view.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>

class RecyclingListItem : public engine::MonoBehaviour {
    BW_OBJECT(RecyclingListItem, engine::MonoBehaviour)
public:
    // The pool key: the name of the row's class.
    virtual std::string get_ReuseIdentifier() const { return ClassName(); }
    // Shows item `index`.
    virtual void SetIndex(int index) = 0;
};
