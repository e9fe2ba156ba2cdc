#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class TMDIChild;

// Questions and commands of panels, dialogs and the document window that
// are not in the program yet; what changed goes through the change
// notices instead. Each is named after the window operation it stands for; when
// that window lands, its call takes the place of the one here. The windows call the set of their services; the default
// set does nothing and answers as a program without those windows is: the layer panel points at no layer.
class WindowCalls {
public:
    virtual ~WindowCalls() = default;

    // Document window (TMDIChild): the save road and the document locks.
    // SaveDocumentAsInOwnFolder and SaveDocumentInPlace: true when saved;
    // they show their own messages. By default the main window's save road
    // (SaveDocument.h) and its document locks.
    virtual bool SaveDocumentAsInOwnFolder(TMDIChild&);
    virtual bool SaveDocumentInPlace(TMDIChild&, const std::string& path, bool addToRecent);
    virtual void UnlockDocument(TMDIChild&, const std::string& path);
};

} // namespace kiln
