// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutBox.h"

#include "BitmapButton.h"
#include "Centring.h"
#include "Fonts.h"
#include "SpeedButton.h"
#include "ui_AboutBox.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutBox>()) {
    m_ui->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(280, 198);
    setFont(kesto::pixelFont(QStringLiteral("System"), 13));

    // The check-mark file holds the normal and the disabled image side by side.
    const QIcon icon = kesto::glyphIcon(QStringLiteral(":/images/OkGlyph.bmp"));
    m_ui->okButton->setIcon(icon);
    if (!icon.isNull())
        m_ui->okButton->setIconSize(QSize(18, 18));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    kesto::centreFrameAtFirstShowing(*this);
}

AboutBox::~AboutBox() = default;

void AboutBox::setVisible(bool visible) {
    // The labels take the size of their texts in the box's face, measured at the first
    // showing: measuring loads the face, which start-up would otherwise wait for.
    if (visible && !m_labelsSized) {
        m_labelsSized = true;
        for (QLabel* label : {m_ui->productName, m_ui->version, m_ui->license, m_ui->copyright})
            label->adjustSize();
    }
    if (visible)
        m_ui->okButton->setFocus();
    QDialog::setVisible(visible);
}

void AboutBox::reject() {
    accept();
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Escape presses nothing: the box has only its OK button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
