// The settings the console's user list is saved with, checked on a list control.
#pragma once

#include <gtest/gtest.h>

#include "listcontrol/items/mclistbox.h"

namespace testsupport {

inline void expectConsoleListSettings(const listcontrol::McListBox& list) {
    EXPECT_EQ(list.ForeColor(), 16744576u);
    EXPECT_EQ(list.SelColor(), 33023u);
    EXPECT_EQ(list.SelForeColor(), 16576u);
    EXPECT_TRUE(list.StrechIcon());
    EXPECT_EQ(list.BorderStyle(), 131072);
    EXPECT_TRUE(list.FullRowSelect());
    EXPECT_EQ(list.SortOrder(), -1);
    EXPECT_EQ(list.RowHeight(), 30);
    EXPECT_TRUE(list.GridLines());
    EXPECT_EQ(list.GridColor(), 16761024u);
    EXPECT_EQ(list.SelGradient(), 6);
    EXPECT_EQ(list.SelGradientCol(), 12648447u);
    EXPECT_TRUE(list.ShowIcon());
    EXPECT_TRUE(list.FlatScrollBar());
    // Everything else takes its default.
    EXPECT_EQ(list.BackColor(), 0xFFFFFFu);
    EXPECT_TRUE(list.AutoRefresh());
    EXPECT_EQ(list.Mode(), 0);
    EXPECT_FALSE(list.MultiSelect());
}

}  // namespace testsupport
