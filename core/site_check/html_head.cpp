/*
 * Pulls what a page's head says about indexing out with the Gumbo HTML5 parser. Only the bytes up
 * to the first "</head" (or the size cap) are parsed. The head element is sought among the root's
 * children, and each direct element child of it goes to readElement, which fills the result within
 * the per-kind caps. The unique_ptr deleter frees the parse output on every return.
 */
#include "core/site_check/html_head.h"

#include "core/site_check/ascii_text.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace orlavo::site_check {

namespace {

// Null when the element lacks the attribute, so callers test before use.
const char* attribute(const GumboElement& e, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? a->value : nullptr;
}

// The bytes worth parsing: up to the end of the head when it ends early.
std::string_view headPart(std::string_view html)
{
    html = html.substr(0, MaxHtmlHeadBytes);
    static constexpr std::string_view EndTag = "</head";
    // Each page byte is lowered before it is compared with the lower-case tag text, so "</HEAD" is
    // found too.
    const auto it = std::search(html.begin(), html.end(), EndTag.begin(), EndTag.end(),
                                [](char a, char b) { return lowerAscii(a) == b; });
    if (it == html.end())
        return html;
    // The cut ends right after "</head", so the closing '>' and everything after it are dropped.
    return html.substr(0, static_cast<std::size_t>(it - html.begin()) + EndTag.size());
}

const GumboNode* childElement(const GumboNode* parent, GumboTag tag)
{
    const GumboVector& children = parent->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

void readElement(const GumboElement& e, HtmlHead& head)
{
    if (e.tag == GUMBO_TAG_META) {
        const char* name = attribute(e, "name");
        const char* content = attribute(e, "content");
        // Only metas with both name and content count; once 64 are kept, later ones are dropped
        // silently.
        if (name && content && head.metas.size() < MaxHeadElements)
            head.metas.push_back({loweredAscii(name), content});
    } else if (e.tag == GUMBO_TAG_LINK) {
        const char* rel = attribute(e, "rel");
        const char* href = attribute(e, "href");
        if (rel && href && listsWord(rel, "canonical") && head.canonicals.size() < MaxHeadElements)
            head.canonicals.emplace_back(href);
    } else if (e.tag == GUMBO_TAG_BASE && !head.baseHref) {
        if (const char* href = attribute(e, "href"))
            head.baseHref = href;
    }
}

} // namespace

HtmlHead readHtmlHead(std::string_view html)
{
    const std::string_view part = headPart(html);
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // errors are not reported; keeping them costs memory
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&options, part.data(), part.size()),
        [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });

    HtmlHead head;
    // No output, root or head element gives an empty HtmlHead rather than an error.
    const GumboNode* headNode = output && output->root ? childElement(output->root, GUMBO_TAG_HEAD) : nullptr;
    if (!headNode)
        return head;
    const GumboVector& children = headNode->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT)
            readElement(child->v.element, head);
    }
    return head;
}

} // namespace orlavo::site_check
