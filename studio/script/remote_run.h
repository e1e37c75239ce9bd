#pragma once

// The browser's side of a run started by the HTTP remote control: the page
// that scripts build for the browser with showmessage, and the response of
// the request that started the run, which stopsequence fills with that page.

#include <QString>

namespace mirabo::studio {

class RemoteRun {
public:
    // The HTTP server hands over a request before it starts the run; its
    // response starts empty and is kept until the next request.
    void beginRequest()
    {
        pending_ = true;
        response_.clear();
    }
    // What goes back to the browser once the run has ended.
    const QString& response() const { return response_; }

    // The page showmessage built last.
    const QString& page() const { return page_; }
    void setPage(const QString& page) { page_ = page; }
    // stopsequence: the stored page becomes the response of the request.
    void answerWithPage()
    {
        if (pending_)
            response_ = page_;
    }

private:
    QString page_;
    QString response_;
    bool pending_ = false;
};

// The page showmessage answers a browser with: the message, a link to the
// second favourite directory named after the directory entry `I`, and an
// Ok button that posts back to executescript.html. Lines end with CR LF.
QString messagePage(const QString& message, const QString& secondDirectory, const QString& linkText);

}  // namespace mirabo::studio
