#include "SearchResults.h"

#include "Cp932.h"
#include "DecodedPosition.h"

#include <iterator>
#include <string_view>

namespace {

const QString NoTitle = QStringLiteral("（タイトルなし）");

std::string_view bytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

void SearchResults::clear() {
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_files.clear();
    endResetModel();
}

std::uint32_t SearchResults::addFile(const QString& path, const QString& shown) {
    m_files.push_back({path, shown});
    return static_cast<std::uint32_t>(m_files.size() - 1);
}

void SearchResults::append(std::vector<Row>&& rows) {
    if (rows.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

SearchResult SearchResults::result(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const Row& hit = m_rows[static_cast<std::size_t>(row)];
    const File& file = m_files[hit.file];
    return {file.path, hit.titleNumber, hit.lineNumber, hit.offset, hit.length};
}

int SearchResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SearchResults::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResults::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& hit = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn:
            return m_files[hit.file].shown;
        case TitleColumn:
            return hit.titleNumber > 0 ? hit.titleText : NoTitle;
        case LineNumberColumn:
            return static_cast<int>(hit.lineNumber);
        case LineColumn:
            return kesto::decodeCp932(hit.lineBytes);
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == FileColumn)
            return m_files[hit.file].path;
        if (index.column() == LineColumn)
            return kesto::decodeCp932(hit.lineBytes);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == LineNumberColumn)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case MatchStartRole:
        return static_cast<int>(kesto::decodedPosition(bytesOf(hit.lineBytes), hit.offset));
    case MatchEndRole:
        return static_cast<int>(
            kesto::decodedPosition(bytesOf(hit.lineBytes), hit.offset + hit.length));
    default:
        return {};
    }
}

QVariant SearchResults::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn:
        return QStringLiteral("ファイル");
    case TitleColumn:
        return QStringLiteral("タイトル");
    case LineNumberColumn:
        return QStringLiteral("行");
    case LineColumn:
        return QStringLiteral("内容");
    default:
        return {};
    }
}
