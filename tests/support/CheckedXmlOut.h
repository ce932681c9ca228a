#pragma once
// Writes into a tree node and, beside it, as streamed text: when the writer is done the
// text must be exactly the text of the tree, and the stream must not have refused a write
// (an attribute after content, a closed handle). Tests write records through it so that
// every record they write is also checked as a save streams it. Only a fresh element
// (no attributes, no content) is compared; into any other it writes the tree alone.

#include "util/Xml.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace kantorel::test
{
class CheckedXmlOut final : public XmlOut
{
public:
    explicit CheckedXmlOut (XmlNode& element)
        : owner (this), node (&element), fresh (element.getNumAttributes() == 0 && element.getFirstChildElement() == nullptr
                                                && element.getAllSubText().isEmpty()),
          tree (std::make_unique<XmlTreeOut> (element)),
          stream (std::make_unique<XmlStreamOut> (element.getTagName(), [this] (const char* d, size_t n) {
              text.append (d, n);
              return true;
          }, kFormat)),
          treeOut (tree.get()), streamOut (&stream->Root())
    {
    }
    ~CheckedXmlOut() override
    {
        if (owner != this || ! fresh)
            return;
        EXPECT_TRUE (stream->Finish()) << "the stream refused a write of <" << node->getTagName() << ">";
        EXPECT_EQ (text, XmlToString (*node, kFormat).toStdString()) << "streamed text differs from the tree's";
    }

    using XmlOut::setAttribute;
    void setAttribute (XmlName name, std::string_view value) override
    {
        treeOut->setAttribute (name, value);
        streamOut->setAttribute (name, value);
    }
    int getNumAttributes() const override
    {
        const int n = treeOut->getNumAttributes();
        EXPECT_EQ (streamOut->getNumAttributes(), n);
        return n;
    }
    void removeAttribute (XmlName name) override
    {
        treeOut->removeAttribute (name);
        streamOut->removeAttribute (name);
    }
    XmlOut* createNewChildElement (XmlName tag) override
    {
        return &owner->children.emplace_back (*owner, treeOut->createNewChildElement (tag),
                                              streamOut->createNewChildElement (tag));
    }
    void addTextElement (const juce::String& t) override
    {
        treeOut->addTextElement (t);
        streamOut->addTextElement (t);
    }
    void addCopyOf (const XmlNode& element) override
    {
        treeOut->addCopyOf (element);
        streamOut->addCopyOf (element);
    }

    CheckedXmlOut (CheckedXmlOut& root, XmlOut* t, XmlOut* s) : owner (&root), node (nullptr), treeOut (t), streamOut (s) {}

private:
    static constexpr XmlTextFormat kFormat { true, "\r\n", 60 };
    CheckedXmlOut* owner;
    XmlNode* node;
    bool fresh = false;
    std::unique_ptr<XmlTreeOut> tree;
    std::string text;
    std::unique_ptr<XmlStreamOut> stream;
    XmlOut* treeOut;
    XmlOut* streamOut;
    std::deque<CheckedXmlOut> children;
};

// Runs `write` with a checked handle on `element`; the check is made when it returns.
template <class Write>
void WriteChecked (XmlNode& element, Write&& write)
{
    CheckedXmlOut out (element);
    write (static_cast<XmlOut&> (out));
}
} // namespace kantorel::test
