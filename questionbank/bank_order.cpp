/*
 * Sorts row indexes rather than the rows, so the table stays as it is.
 */
#include "bank_order.h"

#include "database/dataset/row_order.h"

#include <algorithm>
#include <numeric>

namespace questionbank {

std::vector<int> rowsInKeyOrder(const jet::Table& table, int keyColumn) {
    std::vector<int> order(table.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, because equal keys must keep the ascending storage order that iota set up.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return dataset::keyLess(table.rows[size_t(x)].values[size_t(keyColumn)],
                                table.rows[size_t(y)].values[size_t(keyColumn)]);
    });
    return order;
}

} // namespace questionbank
