#pragma once
// The hits of one search as the results list shows them: file, title, line number and the line
// with its match. Lines are kept as their bytes and decoded only when a row is drawn, so a long
// list costs little more than the bytes themselves.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// One hit, as the main window needs it to show the place.
struct SearchResult {
    QString path;
    std::int16_t titleNumber = 0;
    std::int16_t lineNumber = 0;
    int offset = 0; // the match in the line, bytes
    int length = 0;
};

class SearchResults : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, TitleColumn, LineNumberColumn, LineColumn, ColumnCount };
    // The match in the shown line, in characters: where it starts and where it ends.
    enum Role { MatchStartRole = Qt::UserRole, MatchEndRole };

    struct Row {
        std::uint32_t file = 0; // index of addFile()
        std::int16_t titleNumber = 0;
        std::int16_t lineNumber = 0;
        std::uint16_t offset = 0;
        std::uint16_t length = 0;
        QString titleText; // shared between the rows of one title
        QByteArray lineBytes;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void clear();
    // A file the rows after it may name; `shown` is what the file column shows.
    std::uint32_t addFile(const QString& path, const QString& shown);
    void append(std::vector<Row>&& rows);

    SearchResult result(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct File {
        QString path;
        QString shown;
    };
    std::vector<File> m_files;
    std::vector<Row> m_rows;
};
