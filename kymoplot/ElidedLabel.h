#pragma once

#include <QLabel>

namespace Kymoplot {

// A one-line label that takes as little width as a window needs to give it:
// it shows as much of its text as fits, cut in the middle ("..." where the
// cut is), and then has the whole text in its tooltip, before the details
// it was given for the tooltip.
class TElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit TElidedLabel(QWidget *parent = nullptr);

    // Use these rather than setText(), which cannot keep the tooltip.
    void SetText(const QString &text);
    void SetDetails(const QString &details);  // none by default
    // Whether the text is cut now.
    bool Elided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString Shown() const;
    void RefreshToolTip();

    QString details_;
};

}  // namespace Kymoplot
