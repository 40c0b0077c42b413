/*
 * Holds four constant word lists, each a single string joined by the compiler from adjacent
 * literals. Only the space that ends a line parts its last word from the next line's first:
 * without it, "br " and "button" would fuse into "brbutton". The header has to stay included,
 * because a const pointer at namespace scope has internal linkage unless an earlier extern
 * declaration says otherwise. The strings have static storage, so the pointers stay valid
 * throughout and must not be freed.
 */
#include "Keywords.h"

namespace qf::editor::keywords {

// Elements, attributes, event handlers and values share one flat list, so a match does not tell
// which role a word has. Some words repeat: title and span stand under both elements and
// attributes, hidden under both attributes and values. The order is not strictly alphabetical
// (math follows svg), so a binary search could miss words. Hyphenated names such as accept-charset
// are single words.
const char *const kHtml =
    // elements
    "a abbr acronym address applet area article aside audio b base basefont bdi bdo big blockquote body br "
    "button canvas caption center cite code col colgroup data datalist dd del details dfn dialog dir div dl dt "
    "em embed fieldset figcaption figure font footer form frame frameset h1 h2 h3 h4 h5 h6 head header hgroup "
    "hr html i iframe img input ins isindex kbd label legend li link main map mark menu meta meter nav "
    "noframes noscript object ol optgroup option output p param picture pre progress q rp rt ruby s samp "
    "script search section select slot small source span strike strong style sub summary sup svg math table "
    "tbody td template textarea tfoot th thead time title tr track tt u ul var video wbr xml xmlns "
    // attributes
    "accept accept-charset accesskey action align alink allow allowfullscreen alt archive async autocapitalize "
    "autocomplete autofocus autoplay axis background bgcolor border cellpadding cellspacing char charoff "
    "charset checked cite class classid clear code codebase codetype color cols colspan compact content "
    "contenteditable controls coords crossorigin datetime declare decoding default defer dirname disabled "
    "download draggable enctype enterkeyhint face for form formaction formenctype formmethod formnovalidate "
    "formtarget frameborder headers height hidden high href hreflang hspace http-equiv id inert inputmode "
    "integrity is ismap itemid itemprop itemref itemscope itemtype kind lang language leftmargin list loading "
    "longdesc loop low marginheight marginwidth max maxlength media method min minlength multiple muted name "
    "nohref nomodule nonce noresize noshade novalidate nowrap open optimum pattern ping placeholder "
    "playsinline popover popovertarget poster preload profile readonly referrerpolicy rel required rev "
    "reversed role rows rowspan rules sandbox scheme scope selected shape size sizes span spellcheck src "
    "srcdoc srclang srcset standby start step style summary tabindex target text title topmargin translate "
    "type usemap valign value valuetype version vlink vspace width wrap "
    // event handler attributes
    "onabort onafterprint onbeforeprint onbeforeunload onblur oncancel oncanplay onchange onclick onclose "
    "oncontextmenu oncopy oncut ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart "
    "ondrop onended onerror onfocus onhashchange oninput oninvalid onkeydown onkeypress onkeyup onload "
    "onloadeddata onmessage onmousedown onmouseenter onmouseleave onmousemove onmouseout onmouseover "
    "onmouseup onoffline ononline onpaste onpause onplay onpointerdown onpointerup onpopstate onreset "
    "onresize onscroll onselect onstorage onsubmit ontimeupdate ontoggle onunload onwheel "
    // input types and other values the lexer checks
    "password checkbox radio submit reset file hidden image email tel url number range date time "
    "datetime-local month week search public !doctype";

// Adds to a CSS 2 list and cannot replace one: background-size is here, but plain background,
// color and margin are not. A shorthand does not stand for its longhands, so flex and flex-basis
// are separate entries. Both overflow-wrap and its older name word-wrap are listed, since style
// sheets use either.
const char *const kCssModernProperties =
    "align-content align-items align-self all animation animation-delay animation-direction "
    "animation-duration animation-fill-mode animation-iteration-count animation-name animation-play-state "
    "animation-timing-function appearance aspect-ratio backdrop-filter backface-visibility background-blend-mode "
    "background-clip background-origin background-size block-size border-block border-image border-image-outset "
    "border-image-repeat border-image-slice border-image-source border-image-width border-inline border-radius "
    "border-top-left-radius border-top-right-radius border-bottom-left-radius border-bottom-right-radius "
    "box-decoration-break box-shadow box-sizing break-after break-before break-inside caret-color clip-path "
    "color-scheme column-count column-fill column-gap column-rule column-rule-color column-rule-style "
    "column-rule-width column-span column-width columns contain container container-name container-type "
    "content-visibility filter flex flex-basis flex-direction flex-flow flex-grow flex-shrink flex-wrap "
    "font-display font-feature-settings font-kerning font-variant-caps font-variant-numeric "
    "font-variation-settings gap grid grid-area grid-auto-columns grid-auto-flow grid-auto-rows grid-column "
    "grid-column-end grid-column-start grid-row grid-row-end grid-row-start grid-template grid-template-areas "
    "grid-template-columns grid-template-rows hyphens image-rendering inline-size inset inset-block "
    "inset-inline isolation justify-content justify-items justify-self line-clamp margin-block margin-inline "
    "mask mask-image max-block-size max-inline-size min-block-size min-inline-size mix-blend-mode object-fit "
    "object-position opacity order outline-offset overflow-wrap overflow-x overflow-y overscroll-behavior "
    "padding-block padding-inline perspective perspective-origin place-content place-items place-self "
    "pointer-events resize rotate row-gap scale scroll-behavior scroll-margin scroll-padding scroll-snap-align "
    "scroll-snap-type scrollbar-color scrollbar-width shape-outside tab-size text-align-last "
    "text-decoration-color text-decoration-line text-decoration-style text-decoration-thickness "
    "text-overflow text-rendering text-underline-offset touch-action transform transform-origin "
    "transform-style transition transition-delay transition-duration transition-property "
    "transition-timing-function translate user-select will-change word-break word-wrap writing-mode";

// JavaScript tells case apart, so spelling must stay exact: function belongs here, Function among
// the built-ins below. The two lists share no word, which keeps each word in one class; check the
// other list before adding to either. Words such as let, static and implements are reserved only
// in strict mode, so older scripts may use them as plain names.
const char *const kJavaScriptReserved =
    "await break case catch class const continue debugger default delete do else enum export extends false "
    "finally for function if implements import in instanceof interface let new null package private "
    "protected public return static super switch this throw true try typeof var void while with yield";

// A script may use these as names of its own, so a match does not prove the built-in meaning.
// Words such as get, of and async act as keywords only in certain positions; target and meta
// belong to new.target and import.meta. Both set and Set are listed, so case matters here too.
// Browser objects such as document and window exist only where the host provides them.
const char *const kJavaScriptBuiltIns =
    "arguments as async from get of set target meta undefined NaN Infinity globalThis "
    "Array ArrayBuffer BigInt Boolean DataView Date Error EvalError Function Intl JSON Map Math Number Object "
    "Promise Proxy RangeError ReferenceError Reflect RegExp Set String Symbol SyntaxError TypeError URIError "
    "WeakMap WeakRef WeakSet "
    "alert clearInterval clearTimeout confirm console decodeURI decodeURIComponent document encodeURI "
    "encodeURIComponent eval fetch history isFinite isNaN localStorage location navigator parseFloat "
    "parseInt prompt requestAnimationFrame sessionStorage setInterval setTimeout window";

}  // namespace qf::editor::keywords
