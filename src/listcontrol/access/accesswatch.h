// What assistive technology last heard about one list, and the events that
// tell it what changed since.
#pragma once

#include <QList>
#include <QStringList>

namespace listcontrol {

class McListBox;

// The list repaints after every change a user could see (items, current
// item, selection, scrolling), so the list hands itself over after each
// repaint and the watch compares what it knew with what is now: a selection
// add or remove per item that changed, a focus move to a new current item,
// a name change per visible row whose text changed, a value change when the
// current item's text changed (the list's value), and a model change when items came or went.
// Nothing is compared, kept or sent while no accessibility client listens.
class ListAccessWatch {
public:
    void notify(McListBox& list);

    // More selection changes than this in one go are told as one
    // "selection changed within" event, as a screen reader cannot use
    // thousands of single ones (Select All on a long list).
    static constexpr int kMaxSelectionEvents = 16;

private:
    bool known_ = false;
    int count_ = 0;
    int current_ = -1;
    QList<int> selected_;  // sorted
    int first_ = 0;        // the first visible row
    QStringList shown_;    // the texts of the visible rows, from first_
    QString value_;        // the current item's text
};

}  // namespace listcontrol
