// Ordering of the items: the case-insensitive, locale-aware stable sort, and
// its equivalence with insertion into a new sequence at the first place where
// the entry sorts before (ascending) or after (descending) the one there.
#include <gtest/gtest.h>

#include <QCollator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "listfixture.h"
#include "support/guards.h"
#include "support/namedrows.h"

namespace listcontrol {

using namespace listtest;

namespace {

QStringList icons(const McListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << QString::number(list.ListIcon(i));
    return out;
}

// The reference: insertion with a linear search, comparing whole entries.
QStringList insertionSort(const QStringList& store, int order) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList out;
    for (const QString& entry : store) {
        qsizetype at = out.size();
        for (qsizetype k = 0; k < out.size(); ++k) {
            const int cmp = collator.compare(entry, out[k]);
            if ((cmp < 0 ? -1 : cmp > 0 ? 1 : 0) == order) {
                at = k;
                break;
            }
        }
        out.insert(at, entry);
    }
    return out;
}

}  // namespace

TEST(Ordering, OrderTable) {
    struct Case {
        const char* name;
        int order;
        std::vector<std::pair<const char*, int>> added;  // text, icon
        QStringList texts;
        QStringList icons;
    };
    const Case cases[] = {
        {"ascending",
         -1,
         {{"bob", -1}, {"Alice", -1}, {"carol", -1}},
         {"Alice", "bob", "carol"},
         {}},
        {"descending",
         1,
         {{"bob", -1}, {"Alice", -1}, {"carol", -1}},
         {"carol", "bob", "Alice"},
         {}},
        {"case ties keep order up", -1, {{"Bob", -1}, {"bob", -1}}, {"Bob", "bob"}, {}},
        {"case ties keep order down", 1, {{"Bob", -1}, {"bob", -1}}, {"Bob", "bob"}, {}},
        {"icon digits decide", -1, {{"Bob", 1}, {"Bob", 0}}, {"Bob", "Bob"}, {"0", "1"}},
        {"unsorted", 0, {{"bob", -1}, {"Alice", -1}}, {"bob", "Alice"}, {}},
        {"unknown order", 2, {{"bob", -1}, {"Alice", -1}}, {"bob", "Alice"}, {}},
    };
    for (const Case& c : cases) {
        auto list = makeList({});
        list->setSortOrder(c.order);
        for (const auto& [text, icon] : c.added) list->AddItem(text, -1, icon);
        list->Refresh();
        EXPECT_EQ(texts(*list), c.texts) << c.name;
        if (!c.icons.isEmpty()) {
            EXPECT_EQ(icons(*list), c.icons) << c.name;
        }
    }
}

TEST(Ordering, FileModeDoesNotReorder) {
    QTemporaryDir folder;
    for (const char* name : {"a", "b"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto list = makeList({"z"});
    list->setPath(folder.path());
    list->setMode(3);
    list->setSortOrder(1);  // descending would put b first
    list->Refresh();
    EXPECT_EQ(list->SortOrder(), 1);
    EXPECT_EQ(texts(*list), QStringList({"a", "b"}));  // the plain item went with the switch
}

TEST(Ordering, CurrentIndexKeepsItsNumberAcrossTheSort) {
    auto list = makeList({"Alice", "carol"});
    list->setSortOrder(-1);
    list->setListIndex(1);
    list->setAutoRefresh(true);
    list->AddItem("bob");
    QTRY_COMPARE(texts(*list), QStringList({"Alice", "bob", "carol"}));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text(), "bob");
}

TEST(Ordering, SameOrderAsInsertionOnRandomLists) {
    const QStringList names = {"bob", "Bob", "BOB", "alice", "Alice",  "Émile", "emile", "zoë",
                               "Zoe", "x1",  "x10", "x2",    "_under", "a b",   "ab",    ""};
    QRandomGenerator rng(20261216);
    const testsupport::LocaleGuard locale;
    for (int round = 0; round < 40; ++round) {
        const int order = round % 2 == 0 ? -1 : 1;
        // The C locale (code points, case folded) and a real collation.
        QLocale::setDefault(round < 20 ? QLocale::c() : QLocale(QLocale::French, QLocale::France));
        auto list = makeList({});
        list->setSortOrder(order);
        QStringList reference;
        // Several sorts with additions and removals in between, so the sorted
        // front and the unsorted tail are merged as well as sorted whole.
        for (int step = 0; step < 4; ++step) {
            const int adds = int(rng.bounded(1, 30));
            for (int k = 0; k < adds; ++k) {
                const QString name = names[rng.bounded(int(names.size()))];
                const int icon = int(rng.bounded(-1, 3));
                const bool bold = rng.bounded(2) == 1;
                const int at = rng.bounded(4) == 0 ? int(rng.bounded(list->ListCount() + 1)) : -1;
                list->AddItem(name, at, icon, bold);
            }
            if (list->ListCount() > 2) list->Remove(int(rng.bounded(list->ListCount())));
            reference = insertionSort(entries(*list), order);
            list->Refresh();
            ASSERT_EQ(entries(*list), reference) << "round " << round << " step " << step;
        }
    }
}

// Entries that compare equal keep the order they were added in, whether a
// sort merges a few new entries into a long sorted list or many.
namespace {

using testsupport::PrintTo;

struct TieCase {
    const char* name;
    int sorted;  // entries sorted before the new ones come
    int added;
    int order;
    bool cLocale;
};

class Ties : public ::testing::TestWithParam<TieCase> {};

}  // namespace

TEST_P(Ties, EqualEntriesKeepTheirOrderAcrossSorts) {
    const TieCase& c = GetParam();
    const testsupport::LocaleGuard locale;
    QLocale::setDefault(c.cLocale ? QLocale::c() : QLocale(QLocale::French, QLocale::France));
    // The spellings of each name compare equal without regard to case.
    const QStringList spellings = {"bob", "Bob", "BOB", "émile", "Émile", "ÉMILE", "zoë", "Zoë"};
    auto list = makeList({});
    list->setSortOrder(c.order);
    for (int i = 0; i < c.sorted; ++i) list->AddItem(spellings[(i * 5) % spellings.size()]);
    list->Refresh();
    for (int i = 0; i < c.added; ++i) list->AddItem(spellings[(i * 3 + 1) % spellings.size()]);
    const QStringList reference = insertionSort(entries(*list), c.order);
    list->Refresh();
    EXPECT_EQ(entries(*list), reference);
}

INSTANTIATE_TEST_SUITE_P(Ordering, Ties,
                         ::testing::Values(TieCase{"OneIntoManyAscending", 60, 1, -1, false},
                                           TieCase{"FewIntoManyDescending", 60, 3, 1, false},
                                           TieCase{"ManyIntoManyAscending", 40, 40, -1, false},
                                           TieCase{"ManyIntoFewDescending", 3, 40, 1, false},
                                           TieCase{"FewIntoManyInTheCLocale", 60, 3, -1, true},
                                           TieCase{"ManyIntoManyInTheCLocale", 40, 40, 1, true}),
                         testsupport::RowName());

}  // namespace listcontrol
