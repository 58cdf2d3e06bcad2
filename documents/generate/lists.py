"""Hand-written lists for the two indexes: authors, topics with their
subjects and titles, title patterns, series, and shows. make_indexes.py
combines them into the index lines.

In the topic fields below, "|" separates items, and "@88" after an item is
the first year (1988) in which it can appear, so that nothing is written
about before it existed."""

# Staff writers write most; contributors now and then; the desks sign the
# letters, news and test pages.
STAFF = [
    "K. Brandt", "M. Osterholt", "J. Lindqvist", "A. Ferreira", "P. Nakamura",
    "R. Haldane", "S. Okafor", "T. Wennberg", "L. Marchetti", "D. Fairweather",
    "M. Strand", "C. Varga",
]
CONTRIBUTORS = [
    "H. Kowalczyk", "E. Sandoval", "B. Thornley", "N. Abernethy", "G. Pellegrini",
    "F. Oyelaran", "I. Rasmussen", "V. Castellan", "W. Prendergast", "O. Dufresne",
    "Y. Takahashi", "Z. Horvath", "P. Ellery", "R. Quist", "S. Blackwood",
    "L. Soto", "D. Moreau", "A. Kettleby", "J. Marwood", "T. Ambrose",
    "H. Lindgren", "E. Corrigan", "U. Halvorsen", "G. Tembo", "C. Ashdown",
    "N. Falkner", "B. Ruiz", "K. Idowu", "F. Lachance", "R. Okonkwo",
    "S. Draper", "M. Aalto", "J. Penhallow", "D. Szabo", "W. Ng",
]
LETTERS_AUTHOR = "readers"
NEWS_AUTHOR = "news desk"
LAB_AUTHOR = "the test lab"

# Title patterns by the kind of subject. "{s}" stands for the subject. A
# pattern that begins "Word: " is a regular column of the magazine
# (COLUMNS), which runs at most once an issue; every other pattern is used
# at most MOST_PATTERN_USES times in the index, so that most titles read as
# one of a kind.
COLUMNS = ["Letters", "News", "Clinic", "Q&A", "Beginners", "Plain facts", "Workshop", "How-to",
           "Quick guide", "Hands on", "Review", "First look", "Long-term test", "Upgrade notes", "Interview"]
MOST_PATTERN_USES = 20

# buy: things one buys, in the plural ("laser printers").
BUY_PATTERNS = [
    "Choosing {s}", "{s} compared", "Buying {s}", "{s}: a buyer's guide", "Cheap {s}",
    "{s} on test", "Six {s} tested", "How {s} work", "{s}: what to look for",
    "Are {s} worth it?", "The trouble with {s}", "Second-hand {s}",
    "Budget {s}", "{s} round-up", "Living with {s}", "Letters: {s}", "When {s} go wrong",
    "What's new in {s}", "Looking after {s}", "Getting more from {s}", "Myths about {s}",
    "{s}: who needs them?", "Setting up {s}", "Ten tips on {s}",
    "{s}: the new generation", "News: cheaper {s}", "{s}: the hidden costs",
    "Clinic: {s}", "In praise of {s}", "{s} for beginners",
    "{s} for the small office", "{s} under 500", "The best {s}", "{s}: the pick of the year",
    "Fast {s}", "{s} that last", "Eight {s} compared", "{s}: the lab report", "{s} for the home",
    "A year of {s}", "{s}: value for money", "Choosing between {s}", "Do you need {s}?",
    "{s} under the lid", "{s}: how much to pay", "The new {s}", "{s} for power users", "Quiet {s}",
    "What makes good {s}?", "Which {s}?", "{s} worth having", "{s}: features that count",
    "The cost of {s}", "{s} made simple", "How to buy {s}", "{s}: new and used", "{s}: the top five",
    "Better {s}", "Compact {s}", "{s} from abroad", "Our favourite {s}", "{s}: upgrade or wait?",
    "{s} for every budget", "Are expensive {s} better?", "{s} at the top end", "Keeping {s} running",
    "{s}: avoiding the lemons", "{s} in the shops", "{s} by mail order", "{s} under test",
    "{s}: what the makers say", "Installing {s}", "{s} for less", "Before you buy {s}",
    "{s}: a price guide", "Why {s} fail", "{s} that work", "{s}: the bargains", "Serious {s}",
    "{s} in everyday use",
]
# idea: a notion, a technique or a problem ("disk interleave", "bad sectors").
IDEA_PATTERNS = [
    "{s} explained", "Understanding {s}", "Inside {s}", "The truth about {s}", "More on {s}",
    "Letters: {s}", "A closer look at {s}", "Notes on {s}", "Q&A: {s}", "{s} revisited",
    "Making sense of {s}", "{s} demystified", "A guide to {s}", "{s}: the facts",
    "All about {s}", "{s} in practice", "{s}: ask the expert", "A word on {s}",
    "Getting to grips with {s}", "Clinic: {s}", "{s}: a second look", "{s} without jargon",
    "Beginners: {s}", "Thinking about {s}", "Why bother with {s}?", "Puzzled by {s}?",
    "{s}: your questions", "Plain facts: {s}", "Rethinking {s}",
    "{s} in plain English", "The ABC of {s}", "{s} from the ground up", "{s}: the basics",
    "{s}: a primer", "{s} for the curious", "A fresh look at {s}", "{s} under the microscope",
    "Five minutes on {s}", "{s}: myths and facts", "What nobody tells you about {s}", "{s} in depth",
    "{s}: the inside story", "{s}: a short history", "Coming to terms with {s}", "{s}: tips and traps",
    "{s} at work", "The case for {s}", "Exploring {s}", "{s} and you", "Taming {s}",
    "Unravelling {s}", "{s}: the essentials", "The riddle of {s}", "{s} in focus", "Light on {s}",
    "{s}: the missing chapter", "Learning about {s}", "{s}: an overview", "{s} examined",
    "Behind {s}", "{s}: where to start", "{s}: a practical view", "{s}: the small print",
    "A layman's guide to {s}", "Seven questions on {s}", "The logic of {s}",
    "{s} for the busy reader", "Mastering {s}", "Facing up to {s}", "{s}: what the books say",
    "{s}: the story so far", "{s} without the hype", "{s} put simply", "{s}: the theory",
    "{s}: good and bad", "{s}: a beginner's view", "Ten facts about {s}", "How {s} came about",
    "{s}: the reader's guide", "A tour of {s}", "{s}: the long and short of it",
    "{s}: making it work", "Straight talk on {s}", "{s}: what experts get wrong",
    "{s}: the big picture", "Fresh thoughts on {s}", "{s}: the whole story", "{s} from A to Z",
    "{s}: first principles", "{s}: pitfalls", "Troubles with {s}", "{s}: the jargon decoded",
    "A sceptic's guide to {s}", "{s} in the real world", "The secret of {s}", "{s}: the lowdown",
    "{s} at a glance", "{s}: common errors", "Notes for newcomers on {s}", "What's wrong with {s}?",
    "The art of {s}", "{s} for managers",
    "{s} in a nutshell", "The world of {s}", "{s}: a field guide", "{s} for the rest of us",
    "{s}: questions of detail", "Getting the hang of {s}", "{s}: a survival guide", "On {s}",
    "{s}: the nuts and bolts", "{s}: a crash course", "Sorting out {s}", "{s} without headaches",
    "{s}: the ground rules", "Everyday {s}", "{s} by example", "{s}: a map", "{s}: a first course",
    "What about {s}?", "{s}: the key ideas", "{s}: how it fits together", "Clearing up {s}",
    "{s}: frequently asked", "{s} under scrutiny", "{s} in brief", "{s}: a two-minute guide",
    "{s} and its uses", "{s}: the good news", "{s}: the bad news", "{s} without panic",
    "{s}: an insider's view", "A handbook of {s}", "{s}: the classic mistakes", "About {s}",
    "{s}: for and against", "In defence of {s}", "{s}: what matters", "{s}: the ins and outs",
    "An eye on {s}", "{s} for the hobbyist", "{s}: a user's notes", "{s}: clearing the fog",
    "The puzzle of {s}", "{s}: chapter and verse", "{s}: a quick tour", "Dealing with {s}",
    "{s}: practical notes", "{s}: worth knowing", "{s} for the office", "An introduction to {s}",
]
# task: something one does ("parking the heads").
TASK_PATTERNS = [
    "{s} step by step", "{s} the easy way", "{s} in ten minutes", "{s} without tears",
    "Tips for {s}", "A guide to {s}", "Notes on {s}", "{s}: a checklist", "Hints on {s}",
    "{s}: common mistakes", "Q&A: {s}", "Letters: {s}", "{s} for beginners", "{s} safely",
    "More on {s}", "Help with {s}", "Workshop: {s}", "{s}: what can go wrong",
    "A short course in {s}", "How-to: {s}", "{s} in an evening", "Clinic: {s}",
    "The art of {s}", "{s}: a second opinion", "Ten rules for {s}", "Quick guide: {s}",
    "{s}: a walk-through", "{s} made easy", "{s} on a budget", "{s}: the right way", "{s} in five steps",
    "Secrets of {s}", "{s}: tricks of the trade", "{s} for the impatient", "{s}: a worked example",
    "{s} in half the time", "{s}: do's and don'ts", "{s} without the manual", "{s} the professional way",
    "{s} for the first time", "A beginner's guide to {s}", "{s}: the shortcuts", "{s} without mistakes",
    "Better ways of {s}", "{s} with confidence", "{s} by the book", "{s} quickly", "{s} in a lunch hour",
    "Getting started with {s}", "{s}: a case study", "Problems with {s}", "{s}: a quick reference",
    "{s}: where to begin", "{s} at home", "{s}: one reader's method", "{s} done properly",
    "{s} with the right tools", "{s}: lessons learned", "Five ways of {s}", "{s} for the rest of us",
    "{s}: avoiding trouble", "The knack of {s}", "{s} without the fuss",
]
# product: a named program or machine with its version ("Wordex 4.0").
PRODUCT_PATTERNS = [
    "{s} reviewed", "First look: {s}", "{s} on test", "Review: {s}", "{s}: worth the upgrade?",
    "Long-term test: {s}", "{s} in the office", "{s}: first impressions", "Living with {s}",
    "Letters: {s}", "Tips for {s} users", "{s}: the verdict", "Hands on: {s}",
    "{s}: a second look", "Getting more from {s}", "Upgrade notes: {s}", "{s}: bugs and fixes",
    "Inside {s}", "{s} in depth",
    "{s}: the full review", "{s} under test", "A week with {s}", "{s}: the new features", "Meet {s}",
    "{s}: the first month", "Our verdict on {s}", "{s}: six months on", "{s}: one year on",
    "{s} at work", "{s}: strengths and weaknesses", "{s}: pros and cons", "{s} for experts",
    "Working with {s}", "{s}: hidden features", "{s}: tips and tricks", "{s} versus the rest",
    "Why choose {s}?", "Tuning {s}", "{s}: questions answered", "Power tips for {s}",
    "{s}: what's changed", "{s}: is it worth it?", "{s} tried and tested", "Is {s} for you?",
    "{s}: a user's view", "{s} in everyday use",
]
# Product patterns for the year a product comes out or the next, and for a
# year later at the earliest; the rest within three years.
EARLY_PRODUCT_PATTERNS = [
    "{s} reviewed", "First look: {s}", "{s} on test", "Review: {s}", "{s}: first impressions",
    "Hands on: {s}", "{s}: the full review", "{s} under test", "A week with {s}",
    "{s}: the new features", "Meet {s}", "{s}: the first month", "Our verdict on {s}",
]
LATER_PRODUCT_PATTERNS = ["{s}: six months on", "{s}: one year on", "Long-term test: {s}"]
# Patterns that follow up an earlier article on their subject.
FOLLOW_UP_PATTERNS = ["More on {s}", "{s} revisited", "{s}: a second look", "{s}: a second opinion"]


def T(heading, buy="", idea="", task="", product="", titles=""):
    """One subtopic: its heading, subjects by kind, and hand-written titles."""
    return {"heading": heading, "buy": buy, "idea": idea, "task": task, "product": product,
            "titles": titles}


VARDREL_SECTIONS = [
    ("HARDWARE AND PERIPHERALS", [
        T("Hard disks",
          buy="disk cables|drive rails|hard disks|disk controllers|RLL drives|SCSI disks@87|disk caches|second hard disks|"
              "hard cards|70 MB drives@88|half-height drives",
          idea="disk geometry|landing zones|track density|drive types in the BIOS|MFM encoding|disk interleave|the 32 MB limit|bad sectors|drive parking|seek times|disk crashes|"
               "low-level formats|head crashes",
          task="installing a hard card|testing a hard disk|replacing a controller|fitting a second drive|parking the heads|partitioning a hard disk|setting the interleave",
          titles="Why disks crash|Partitions over 32 MB@87|A 40 MB disk for under 400@88|"
                 "Clinic: the clicking drive|Forty megabytes in a half-height@88|"
                 "Keldar HC-20 hard card@86|The Tarrow ST-40 on test@87|Nine drives, one weekend|"
                 "My disk ate my thesis|News: 100 MB drives arrive@5/89|Interview: the Tarrow engineers@88|"
                 "What the jumpers on a drive do|Disk speed: the numbers that count"),
        T("Floppy disks and drives",
          buy="drive cleaners|disk mailers|floppy drives|3.5-inch drives@86|high-density disks|disk boxes|external drives|"
              "drive belts|bulk disks",
          idea="disk sectors|the boot record|quad-density disks@87|copy protection|disk formats|720K on 1.2 MB drives|disk labels|write protection|"
               "head alignment|magnetic fields",
          task="formatting 720K disks|labelling disks|cleaning disk heads|copying protected disks|swapping drive letters|storing disks",
          titles="720K disks in a 1.2 MB drive@86|When a floppy won't read|"
                 "The 3.5-inch question@87|Disks that fail in the post|Both sizes in one PC@88|"
                 "Are cheap disks any good?|Letters: disks and the telephone|"
                 "Why the second drive is B|Floppies from the bargain bin"),
        T("Printers",
          buy="printer stands|print wheels|laser printers|dot matrix printers|daisy wheels|printer buffers|envelope feeders|"
              "printer cables|24-pin printers@87|ink-jet printers@88|printer sharers|sheet feeders|"
              "colour printers",
          idea="proportional spacing|graphics printing|printer drivers|paper feeding|soft fonts|printer control codes|print quality|near letter quality|toner|"
               "printer emulations|paper paths",
          task="setting DIP switches|printing graphics|aligning paper|printing labels|changing ribbons|downloading fonts|printing envelopes",
          titles="Two printers, one port|Quiet printing|Paper jams and how to stop them|"
                 "The Orlan LP-8 laser on test@87|A laser for the small office@88|"
                 "Tally 24-pin: worth the extra?@87|Escape codes decoded|Printer clinic: the blank page|"
                 "Refilling toner: is it safe?@89|News: laser prices halve@89|"
                 "The daisy wheel's last stand@87|Ribbons that last twice as long"),
        T("Monitors and display adapters",
          buy="screen filters|tilt stands|VGA cards@87|EGA cards|colour monitors|monochrome screens|multisync monitors@86|"
              "mono graphics cards|CGA cards|monitor filters|big screens@88",
          idea="interlace|screen fonts|colour palettes|video memory|screen snow|43-line mode|graphics modes|monitor glare|refresh rates@87|"
               "dot pitch|screen burn",
          task="cleaning a screen|changing the palette|adjusting a monitor|running two screens|switching video modes",
          titles="50 lines on a VGA@87|Why CGA shows snow|Mono and colour side by side|"
                 "Eyes, screens and headaches|The Vantor 14 multisync@87|Lumen VGA-16 on test@88|"
                 "EGA or VGA?@87|Clinic: the wavy picture|Six VGA cards under 200@89|"
                 "Screens: bigger is better?@89|News: super VGA arrives@3/89"),
        T("Memory",
          buy="memory testers|memory boards|RAM chips|SIMMs@88|EMS boards@86|memory managers@88",
          idea="memory maps|conventional memory|upper memory@89|memory leaks|expanded memory@85|extended memory|the 640K barrier|shadow RAM@88|memory speed|"
               "parity errors|the high memory area@89|EMS 4.0@87",
          task="freeing conventional memory|mapping memory|adding memory|testing memory chips|setting memory switches|loading drivers high@89",
          titles="Filling the first megabyte|Which memory for which program|Chip speeds decoded|"
                 "Expanded or extended?@86|Parity error: now what?|The great chip shortage@88|"
                 "Memory clinic: the missing 384K|News: RAM prices climb@88|"
                 "Four megabytes on one card@88|Past 640K with EMS 4.0@88|Memory: how much is enough?"),
        T("Processors and upgrades",
          buy="CPU fans|80286 upgrades|accelerator boards|maths coprocessors|turbo switches|BIOS upgrades|"
              "386SX machines@89|upgrade boards",
          idea="the 8088|the 80286|real mode|cache hits@87|floating point|the 80386@10/86|clock speeds|wait states|benchmarks|cache memory@87|the 80486@89|"
               "protected mode|pipelines",
          task="fitting a faster chip|measuring speed|fitting a coprocessor|swapping the BIOS|upgrading an XT",
          titles="Is your PC fast enough?|Upgrade or replace?|Benchmarks that mean something|"
                 "The 386 arrives@9/86|A faster chip for a few pounds|Turbo XT clones compared|"
                 "Why my coprocessor does nothing|The 486: who needs it?@89|Interview: a chip designer@88|"
                 "Speed tests: twenty machines@88|Clinic: the slow 386@88"),
        T("Keyboards, mice and scanners",
          buy="mouse pads|keyboard covers|keyboards|mice|trackballs|hand scanners@87|digitising tablets|joysticks|"
              "keyboard templates|flatbed scanners@88",
          idea="keyboard buffers|mouse resolution|scan codes|keyboard layouts|mouse drivers|scanner resolution|key rollover",
          task="remapping keys|choosing a mouse pad|cleaning a keyboard|installing a mouse driver|scanning photographs@88",
          titles="Keyboard feel|A mouse for every desk|Cleaning a mouse|Serial or bus mouse?@86|"
                 "Scanning a page in a minute@88|The Corvell trackball@87|101 keys: an improvement?@86|"
                 "Coffee in the keyboard|Clinic: the sticking space bar|News: a mouse for 30@89"),
        T("Portables",
          buy="spare batteries|travel adaptors|laptops@86|portable batteries|LCD screens|docking stations@89|portable printers|"
              "carrying cases|luggables|notebook PCs@89",
          idea="screen contrast|portable memory|weight|battery life|backlit screens@87|travelling with a PC|portable power",
          task="packing a laptop|saving battery power|working on the move|charging batteries|sharing files with a desktop",
          titles="Working on the train|The lap-top test@87|Twelve pounds of portable|"
                 "Bringer L-286 notebook@89|Laptop screens in sunlight@88|Mirela Traveller reviewed@87|"
                 "A portable in the field|Letters: laptops at airports@88|The paperless salesman@89"),
        T("Power and cases",
          buy="extension leads|power supplies|cooling fans|surge protectors|tower cases@87|backup power|"
              "mains filters|power strips",
          idea="earthing|ventilation|power ratings|static|mains spikes|heat|power cuts|brown-outs",
          task="fitting a fan|testing a socket|changing a power supply|keeping a PC cool|cleaning out dust",
          titles="Keeping a PC cool|Clean power|A PC in a hot office|When the lights went out|"
                 "Tower or desktop?@88|Fans that don't roar|Clinic: the PC that hums"),
        T("Backup hardware",
          buy="tape cleaners|disk packs|tape streamers|backup tapes|removable disks@87|cartridge drives|optical disks@89",
          idea="tape capacity|backup speed|off-site storage|backup strategies|tape formats|data safety",
          task="labelling tapes|testing a backup|backing up a hard disk|restoring from tape|rotating backup tapes",
          titles="Backing up 60 MB|Tape or floppies?|The day the disk died|Tarrow TS-60 tape@87|"
                 "A backup routine for the office|Optical disks: the future?@89|Clinic: the tape won't restore"),
    ]),
    ("PROGRAMMING", [
        T("C",
          buy="C compilers|C libraries|C debuggers",
          idea="C arrays|static variables|the main function|printf formats|C macros|pointers in C|C structures|the C preprocessor|C memory models|linked lists in C|"
               "C string handling|recursion in C|header files|ANSI C@2/90|C unions|bit fields|"
               "function pointers|the C stack",
          task="linking C libraries|reading C error messages|writing portable C|debugging C programs|mixing C and assembler|optimising C code|"
               "reading C declarations",
          titles="Pointers made plain|Undefined behaviour and you|Old C, new C@89|"
                 "Why does my C program crash?|Ten C traps|Scanf considered harmful|"
                 "ANSI C is here@1/90|A grep in 200 lines of C|Malloc from the inside|"
                 "Letters: gets() must go|Cranford C 2.0 reviewed@87|Questions of style"),
        T("Pascal",
          buy="Pascal compilers",
          idea="Pascal procedures|Pascal arrays|forward declarations|Pascal with statements|Pascal units@87|Pascal records|Pascal strings|Pascal overlays@87|Pascal sets|"
               "inline code in Pascal|Pascal objects@89|Pascal pointers|variant records|"
               "Pascal file types",
          task="debugging Pascal|writing a Pascal unit@87|porting Pascal to C|speeding up Pascal",
          titles="From BASIC to Pascal|A Pascal text editor|Pascal for C programmers|"
                 "Swift Pascal 4.0 reviewed@87|Swift Pascal 5.5: objects!@89|Is Pascal dead?@90|"
                 "A Pascal mailing list|Letters: begin and end|Ten Pascal shortcuts"),
        T("BASIC",
          buy="BASIC compilers",
          idea="BASIC loops|BASIC variables|line numbers|BASIC error trapping|DATA statements|BASIC graphics|compiled BASIC|BASIC file handling|BASIC sound|structured BASIC|"
               "BASIC arrays|BASIC strings|PEEK and POKE|GOSUB|random files",
          task="converting BASIC programs|compiling BASIC|speeding up BASIC|drawing in BASIC|reading the keyboard from BASIC",
          titles="BASIC grows up|Games in BASIC|Life without line numbers@87|Quickstep BASIC 4@88|"
                 "Letters: in defence of GOTO|A BASIC address book|Sound effects in twenty lines|"
                 "Why real programmers use BASIC"),
        T("Assembly language",
          buy="macro assemblers",
          idea="the carry flag|memory addressing|macros in assembler|the interrupt table|assembly language|interrupt handlers|DOS function calls|TSR programs|the stack|"
               "video BIOS calls|segment registers|the flags register|string instructions|"
               "far calls|the PSP",
          task="debugging assembler|hooking an interrupt|writing a TSR|calling DOS from assembler|linking with C",
          titles="Your first TSR|Writing to video memory|Hooking the keyboard interrupt|"
                 "Assembler for the nervous|Twenty bytes that beep|The PSP laid bare|"
                 "Letters: MOV or XCHG?|Ax, bx, cx, dx: who's who|A clock in the corner"),
        T("Other languages",
          buy="Lisp systems|Prolog compilers",
          idea="Lisp lists|Prolog rules|Forth words|Modula-2|Forth|Lisp|Prolog|Fortran|COBOL on the PC|Logo|object-oriented design@87|"
               "Smalltalk@88|C++@89|Ada|APL",
          task="reading Fortran|choosing a language|learning a second language|moving from BASIC",
          titles="Which language next?|A tour of Prolog|Forth in a weekend|Objects for the rest of us@89|"
                 "Modula-2: Pascal's heir?|COBOL won't die|Logo isn't only for children|"
                 "C++: a first look@89|Interview: a Forth pioneer"),
        T("Algorithms and techniques",
          idea="stacks and queues|linked lists|merge sort|shell sort|insertion sort|sorting|binary trees|hash tables|text compression|random numbers|date arithmetic|"
               "fixed-point maths|string searching|data structures|B-trees|recursion|"
               "checksums|prefix codes|bit twiddling",
          task="sorting in memory|counting words|sorting big files|searching text fast|packing data|parsing commands",
          titles="Quicksort in practice|Searching text fast|Packing text with word tables|"
                 "The day of the week for any date|CRCs without tears|Insertion sort revisited|"
                 "Letters: a faster bubble sort?|Fast square roots|Mazes and how to solve them"),
        T("Tools",
          buy="debuggers|make utilities|profilers|program editors|linkers|source formatters|"
              "library managers|cross-reference tools",
          idea="breakpoints|macro editors|compiler options|library files|version control|source-level debugging@87|overlays|map files",
          task="setting breakpoints|tracing a program|profiling a program|managing source files|building with make",
          titles="Finding the slow spots|An editor for programmers|Tracker debugger 2.1@87|"
                 "Makefiles for beginners|Five editors for coders|Keeping old versions|"
                 "Interview: the Tracker author@88"),
        T("Programming the screen and keyboard",
          idea="scrolling regions|cursor keys|text attributes|screen pages|screen windows|text menus|pop-up windows|extended keys|cursor shapes|screen colours|"
               "direct video|the keyboard buffer|box characters|attribute bytes",
          task="hiding the cursor|reading the mouse|writing to the screen fast|saving the screen|reading function keys|drawing boxes",
          titles="Snow-free screen writes|Menus that don't flicker|Reading function keys|"
                 "A status line of your own|Colours that work on mono|Pull-down menus in C|"
                 "Help screens made easy|Letters: the blinking bit"),
        T("Graphics programming",
          buy="graphics libraries",
          idea="the CGA palette|VGA modes@87|clipping|turtle graphics|plotting pixels|line drawing|graphics palettes|sprites|fractals|bit planes@87|"
               "circle drawing|flood fill|fonts on screen|animation",
          task="drawing circles|plotting a function|drawing a graph|saving a picture|mixing text and graphics",
          titles="A Mandelbrot set in 40 lines|Bouncing balls|EGA planes explained|"
                 "Letters: the slow circle|A clock face in Pascal"),
        T("Program design",
          idea="comments|program structure|defensive programming|code reviews|structured programming|top-down design|modular programs|flow charts|"
               "pseudo-code|error handling|user interfaces|documentation|testing|"
               "global variables|naming",
          task="naming variables|splitting a program|planning a program|writing a manual|testing a program",
          titles="Programs that explain themselves|Why programs fail|"
                 "Letters: flow charts are dead|The hundred-line rule|Design before you type"),
        T("Files and disks from programs",
          idea="file sharing|FCBs|path names in programs|free disk space|file handles|random access|directory searches|file buffers|DOS error codes|"
               "disk transfer areas|critical errors|text and binary files",
          task="copying a file|reading a file fast|reading a directory|locking a record|trapping disk errors",
          titles="A file picker in C|Drive not ready: catching it|Letters: fopen fails"),
    ]),
    ("SOFTWARE REVIEWS", [
        T("Word processors",
          buy="word processors|outline processors|spelling checkers|style checkers@88",
          idea="mail merge|style sheets|macros in word processors",
          product="Wordex 5.5@91|Penmark 2@89|Letterline 2@89|Quillwrite 3@90|Wordex 3.0|Wordex 3.1@86|Wordex 4.0@88|Wordex 5@90|Quillwrite@85|Quillwrite 2@87|"
                  "TextPro Plus@86|Scribner 2@87|Penmark 1.5|Letterline@86|DocuStar 3@88|"
                  "Verbatim Pro@89|Wordsmith Jr@85",
          titles="Wordex 4.0: the long wait ends@88|Quillwrite: fast but fussy@86|"
                 "Penmark: good value|Letterline versus the rest@87|Why I went back to Wordex 3@89|"
                 "Interview: the Quillwrite team@87|Wordex 5 and the mouse@90|"
                 "A word processor for a 256K PC|Letters: Wordex file formats@88"),
        T("Spreadsheets",
          buy="spreadsheets|spreadsheet add-ins@87|spreadsheet compilers@88",
          idea="3-D spreadsheets@89|spreadsheet file formats|recalculation speed",
          product="Calcstar 4@90|Sumwise 2@89|Gridmaster 3@90|Calcstar 2|Calcstar 3@87|Gridmaster@86|Gridmaster 2.2@88|Tabulo 3@88|Sumwise@86|"
                  "Ledgerline 1.1|Cellbook@89|Cellbook 2@91|Tabulo 4@90",
          titles="Gridmaster: power for less@87|Calcstar 3: the new version@87|"
                 "Tabulo 3 opens the third dimension@88|Sumwise in the classroom@87|"
                 "Letters: Calcstar and memory@88|Cellbook: sums with a mouse@89|"
                 "Can Gridmaster catch Calcstar?@88"),
        T("Databases",
          buy="databases|flat-file managers|report generators",
          idea="database languages|relational engines@87|database speed",
          product="Filewell 3@90|Recordex 2@88|Indexa 2@90|Filewell|Filewell 2@87|Recordex 1.2|DataKeep 2@86|DataKeep 3@89|Indexa@87|"
                  "Cardbox Pro|Querion@88|Querion 1.5@90|Listkeeper@86",
          titles="Filewell: easy filing|Recordex for the small office|DataKeep 3: a language at last@89|"
                 "Querion: questions in English@88|Cardbox Pro or a real database?|"
                 "Letters: Indexa and big files@88|Choosing a database for a club"),
        T("Desktop publishing",
          buy="DTP packages@87|clip-art disks@88|font packs@88",
          idea="page layout|typefaces|kerning@88|style tags@88",
          product="Layoutline 2@90|Columnist 2@91|Typeset Plus 2@90|Pagecraft@87|Pagecraft 2@89|Layoutline@88|Typeset Plus@88|Columnist@89|"
                  "Newsroom Junior@87",
          titles="Pagecraft: pages from a PC@87|A newsletter in an afternoon@88|"
                 "Typeset Plus: nearly typesetting@88|Is DTP worth it on a PC?@87|"
                 "Letters: Pagecraft fonts@89|Ten typefaces for every job@89"),
        T("Utilities",
          buy="disk utilities|menu programs|keyboard enhancers|print utilities|file managers",
          idea="undelete|disk caching@86|file recovery",
          product="Unerase Plus 3@89|Shellmate 2@89|Keyflex 2@88|Diskmedic|Diskmedic 4@88|Unerase Plus@86|Shellmate@87|Fastback 2@87|Cachewise@88|"
                  "Menumaker@86|Keyflex|Printwise@87|Treewalk 2@89",
          titles="Diskmedic: a life saver|Menumaker: small and useful@86|"
                 "Shellmate hides the prompt@87|Cachewise doubles disk speed?@88|"
                 "Utilities we couldn't live without@89|Letters: Diskmedic saved me@89|"
                 "The undelete shoot-out@88"),
        T("Communications software",
          buy="terminal programs|fax programs@88|mail programs@88|remote-control programs@89",
          idea="script languages|file transfer protocols",
          product="Modemaster 2@88|Faxline 2@91|Callwise 2@89|Termlink 2|Termlink 3@88|Modemaster@86|Faxline@89|Mailrunner@88|Callwise@87|"
                  "Dialup Plus@85",
          titles="Termlink: talking to the world|A terminal program for nothing|"
                 "Faxline: sending from the screen@89|Scripts that dial at night@88|"
                 "Callwise: the office switchboard@87"),
        T("Graphics and design",
          buy="paint programs|drawing programs|chart programs|CAD programs|slide programs@87",
          idea="vector graphics|bitmaps|graphics file formats",
          product="Paintbox Pro 2@90|Slidemaker 2@90|Chartwell 4@91|Drawline@86|Drawline 2@89|Paintbox Pro@87|Chartwell|Chartwell 3@88|CADet 1.2@86|"
                  "CADet 2@89|Slidemaker@88",
          titles="Chartwell: pictures for business|CADet draws a house@87|"
                 "Paintbox Pro on a plain EGA@87|Slides without a studio@88|Letters: CADet plotters@89"),
        T("Accounts and business",
          buy="accounts packages|payroll programs|invoicing programs|stock programs",
          idea="double entry|VAT returns|audit trails",
          product="Payline 2@89|Stocktake 2@90|Bookwell 4@91|Invoicer Plus 2@90|Bookwell|Bookwell 3@88|Payline@86|Stocktake@87|Invoicer Plus@88|Ledgermate@89",
          titles="Bookwell: the books balanced|Payroll for ten staff@87|"
                 "Ledgermate and the year end@89|What the accountant wants@88|"
                 "Letters: Bookwell and VAT@89|Is it time to computerise?"),
        T("Education and games",
          buy="typing tutors|flight simulators|adventure games|chess programs|maths programs",
          idea="educational software|computer games|game design",
          product="Mathquest 2@89|Star Trader II@89|Wordhunt 2@90|Typing Tutor 5@87|Mathquest@86|Star Trader|Chess Master X@88|Wordhunt@87|"
                  "Flight Deck@88|Castle of Ravenmoor@86",
          titles="Mathquest: fun with a purpose@86|Star Trader: lost for a weekend|"
                 "The best chess for the money@88|Letters: games at work@88|"
                 "Children and the keyboard|Flight Deck: cleared for take-off@88"),
        T("Group tests",
          buy="paint programs|accounts packages|menu programs|typing tutors|DTP packages@88|mail programs@89|word processors|spreadsheets|databases|backup programs|disk utilities|C compilers|"
              "Pascal compilers|terminal programs|shareware@88",
          titles="Group test: word processors|Twelve databases compared@88|The best backup programs@89|"
                 "Budget spreadsheets tested@87|How we test|Seven C compilers compared@88|"
                 "Shareware: the pick of the year@89|Letters: unfair group tests|"
                 "Eight DTP packages@89"),
    ]),
    ("DOS TIPS AND UTILITIES", [
        T("Batch files",
          idea="ECHO|the PAUSE command|batch parameters|the CALL command@87|batch files|AUTOEXEC.BAT|ERRORLEVEL|replaceable parameters|batch labels|"
               "the FOR command|environment variables|batch loops",
          task="writing a batch file|debugging batch files|writing batch menus|looping in batch files|testing for files|chaining batch files",
          titles="A menu in a batch file|Batch files that think|The GOTO trick|"
                 "Batch files that ask questions@88|Letters: ECHO OFF at last@87|"
                 "A batch file a day|Ten one-line batch files"),
        T("Configuration",
          idea="STACKS|the COUNTRY line|device order|boot menus@91|CONFIG.SYS|device drivers|the PATH|environment space|FILES and BUFFERS|"
               "country settings|ANSI.SYS|the SHELL line|LASTDRIVE|code pages@87",
          task="adding a device driver|trimming CONFIG.SYS|speeding up start-up|setting the PATH|changing the prompt|making a boot disk",
          titles="A faster start-up|How many BUFFERS?|A prompt with the time|"
                 "Out of environment space|Letters: the endless PATH|Two CONFIG.SYS files@88"),
        T("Files and directories",
          idea="the current directory|file extensions|the DIR command|XCOPY@87|subdirectories|file attributes|wildcards|hidden files|directory trees|file names|"
               "the root directory|file dates|path names",
          task="copying a directory tree|clearing out old files|tidying a hard disk|finding lost files|moving directories|renaming many files",
          titles="Tidying your hard disk|Finding lost files|Where did the space go?|"
                 "A tree for every disk|What the dot and the dots mean|Letters: eight letters are enough|"
                 "Read-only files"),
        T("Disk care",
          idea="surface tests|bad clusters|file fragments|CHKDSK|fragmentation|lost clusters|disk formatting|the FAT|cross-linked files|"
               "the boot sector|cluster sizes",
          task="running CHKDSK|checking a floppy|unerasing files|recovering a formatted disk|defragmenting a disk",
          titles="Recovering a formatted disk|What CHKDSK tells you|The FAT in five minutes|"
                 "Letters: CHKDSK /F ate my files|A disk that lost its way|Clinic: files in a heap"),
        T("DOS versions",
          idea="DOS 3.2|DOS 3.1|OEM versions|DOS licences|DOS 3.3@87|DOS 4.0@88|DOS 5@7/91|DOS upgrades|DOS commands|DOS shells@88|"
               "hidden commands|DOS error messages",
          task="installing DOS|checking the DOS version|upgrading DOS|moving to DOS 4@88",
          titles="Should you move to DOS 4?@88|Hidden DOS commands|DOS 3.3: worth it?@87|"
                 "DOS 5 arrives@6/91|The DOS shell: a first look@88|Letters: why DOS 4 is slow@89|"
                 "Interview: the DOS 5 planners@7/91|What DOS 6 should do@91"),
        T("Memory-resident programs",
          buy="pop-up utilities|keyboard macros|print spoolers|RAM disks|screen savers|"
              "pop-up calendars|pop-up calculators",
          idea="interrupt chains|TSR conflicts|pop-up keys|TSRs|load order|hot keys|resident memory",
          task="removing a TSR|testing TSRs|loading programs high@89|unloading TSRs|choosing hot keys",
          titles="When TSRs collide|Loading programs high@89|A RAM disk for speed|"
                 "Clinic: the hot key that won't|Letters: my TSRs fight@88|Seven pop-ups at once"),
        T("Small utilities",
          buy="file finders|directory sorters|screen dumps|type-ahead buffers|file viewers|"
              "text search tools|swapping shells@87|disk labellers",
          idea="utility collections|file viewing|command enhancers|shareware@86|public domain software|freeware",
          task="finding a file|comparing files|swapping out to run a program@87|viewing files fast",
          titles="Ten utilities under 10K|A program launcher|Swapping out to run a program@87|"
                 "Shareware we use every day@88|A file viewer in 3K|Letters: pay for shareware!@89|"
                 "The best free utilities"),
        T("Viruses and security",
          buy="virus scanners@88|passwords|locks and keys|encryption programs",
          idea="virus signatures|infected files|password security|computer viruses@88|data encryption|backups|Trojan horses@87|boot viruses@88|"
               "access control",
          task="scanning a disk|cleaning an infected disk@88|locking up your data|checking for viruses@88|wiping a disk",
          titles="How a virus spreads@88|Locking up your data|The Tuesday virus@89|"
                 "Virus scare: the facts@88|Letters: is my PC infected?@89|"
                 "A backup plan for the office|Who reads your files?|Interview: a virus hunter@90"),
        T("The command line",
          idea="wildcards in commands|the ERASE command|command switches|internal commands|the prompt|COMMAND.COM|redirection|pipes|filters|the MORE filter|the DOS editor|"
               "EDLIN|command history|the SORT filter|DOSKEY@91",
          task="repeating a command|stopping a command|editing the command line|using pipes|sorting a file",
          titles="EDLIN is not so bad|Pipes and filters for everyone|Letters: I hate EDLIN|"
                 "The F3 key and friends|Twenty keystrokes saved"),
        T("Disks and drives under DOS",
          idea="RAM drives|the LABEL command|disk sizes|drive letters|SUBST|JOIN and ASSIGN|volume labels|DISKCOPY|the VERIFY switch|"
               "boot disks|system files",
          task="adding a drive letter|formatting a system disk|copying a whole disk|making a disk bootable|sharing a drive letter",
          titles="Drive letters gone mad|SUBST: the forgotten command|A boot disk for emergencies"),
        T("Printing from DOS",
          idea="the MODE command|print spooling|line printers|the PRINT command|print queues|PRN and LPT1|printer redirection|graphics screens",
          task="setting up a printer port|printing text files|printing a directory|printing a screen|printing in the background",
          titles="Print Screen does more|A directory listing on paper|Letters: the missing form feed"),
    ]),
    ("NETWORKS AND COMMUNICATIONS", [
        T("Local networks",
          buy="network cards|file servers|print servers|network cables|hubs@88|zero-slot networks@87|"
              "network operating systems@87",
          idea="network topology|Ethernet|network printing|login scripts|network traffic|local networks|network security|thin-wire networks|token ring@87|network speed|"
               "file locking|user rights",
          task="installing a network card|setting user rights|cabling an office|sharing a printer|adding a workstation|backing up a server",
          titles="Two PCs, one printer|A network for the small office|Cabling without tears|"
                 "Netlane 2.0 reviewed@88|The network that ate Tuesday@89|"
                 "Letters: network licences@89|Do you need a network?@88|"
                 "Interview: the Netlane founders@89|Peer to peer or server?@90"),
        T("Modems",
          buy="modems|2400-baud modems@86|fax cards@88|acoustic couplers|internal modems|"
              "pocket modems@89|9600-baud modems@90",
          idea="Hayes compatibility|modem lights|carrier detect|auto-answer|AT commands|error correction@88|modem speeds|data compression@89|baud and bits|"
               "handshaking",
          task="dialling out|configuring a modem|setting up a modem|choosing a modem|testing a line",
          titles="Choosing a modem|Modem strings decoded|2400 baud for everyone@88|"
                 "The Relay 24 modem@87|Why baud isn't bits per second|Letters: my modem hangs up|"
                 "Fax from a PC@88|News: 9600 baud prices fall@91"),
        T("Bulletin boards and online services",
          buy="bulletin boards|online services",
          idea="message bases|download ratios|user accounts|board software|electronic mail|file libraries|conferencing|online costs|online etiquette|"
               "mail networks@88|sysops",
          task="logging on|downloading files|leaving messages|running your own board|finding a board|uploading files",
          titles="Running your own board|A night on the boards|The board list@88|"
                 "Mail across the world@89|Letters: the phone bill@87|Interview: a sysop@88|"
                 "Our own board is open@89|Etiquette for the boards"),
        T("File transfer",
          buy="serial cables|null modems|transfer programs",
          idea="XMODEM|Kermit|ZMODEM@87|batch transfers|transfer errors|file transfer|block protocols|sliding windows@87|file compression|archives",
          task="sending a file|receiving a file|moving files between PCs|linking a laptop@87|packing files for sending",
          titles="Moving files between PCs|Laptop to desktop@87|Which protocol?|"
                 "Archives explained|Letters: 5.25 to 3.5@88"),
        T("Terminals and mainframes",
          buy="terminal emulators|mainframe links|micro-to-mainframe boards",
          idea="3270 terminals|VT100 emulation|screen scraping|file upload|terminal emulation|ANSI terminals|minicomputers|host connections|block mode",
          task="capturing a session|printing from the host|talking to the mainframe|logging in remotely",
          titles="The PC as a terminal|Talking to the mainframe|The office mainframe and you|"
                 "Letters: the mainframe is dead|Downloading the sales figures"),
        T("Serial and parallel ports",
          buy="serial cards|port switches|break-out boxes",
          idea="baud rates|parity bits|stop bits|port interrupts|serial ports|parallel ports|COM port conflicts|RS-232 cables|port addresses|"
               "interrupt lines|flow control",
          task="choosing a cable|setting the port speed|adding a serial port|wiring a cable|testing a port",
          titles="Three serial ports|What the pins do|COM3 and COM4 explained|"
                 "A cable for any printer|Letters: the missing COM2|Clinic: the port that ate data"),
        T("Fax and telex",
          buy="fax machines|fax cards@88|telex terminals",
          idea="fax resolution|fax headers|cover sheets|fax speeds|fax standards@88|telex|fax paper|group 3 fax@88",
          task="faxing a document|sharing a fax line|sending a fax from a PC@88|receiving faxes@88",
          titles="The end of telex?@88|Faxing a spreadsheet@89|Letters: junk faxes@90"),
        T("Electronic mail",
          buy="mail systems@87|mail gateways@89",
          idea="mail etiquette|attachments|mail storage|distribution lists|electronic mail|mailboxes|mail addresses|message formats|mail privacy|"
               "office mail@88|mail across networks@89",
          task="writing short messages|filing mail|reading mail offline|sending files by mail",
          titles="Mail without paper|Who reads my mail?@89|A mailbox on every desk@89|"
                 "Letters: lost messages"),
        T("Online databases",
          buy="online databases|news services",
          idea="search strategies|database hosts|boolean searches|citation databases|online searching|search costs|share prices online|online libraries|keywords",
          task="planning a search|saving results|searching online|keeping search costs down",
          titles="A search for under a pound|The library in the telephone|"
                 "Letters: the online bill"),
        T("Telephone lines",
          buy="line adaptors|telephone sockets|line filters",
          idea="line quality|extensions|exchange lines|call logging|telephone lines|call charges|line noise|private lines|cheap-rate calls",
          task="choosing a tariff|testing a phone socket|adding a data line|cutting call costs",
          titles="Noise on the line|Calls at midnight|Letters: the modem and the phone"),
    ]),
    ("SPREADSHEETS AND DATABASES", [
        T("Spreadsheet techniques",
          idea="cell formats|column widths|sheet templates|range names|recalculation|windows in sheets|sorting ranges|spreadsheet macros|lookup tables|spreadsheet graphs|what-if models|named ranges|"
               "date functions|circular references|spreadsheet layout|absolute references",
          task="copying formulas|hiding columns|freezing titles|printing wide sheets|writing macros|protecting cells|linking sheets@88",
          titles="A cash-flow model|Macros that save an hour|Printing wide sheets sideways|"
                 "The IF function|Ten keys every user should know|Letters: the circular warning|"
                 "Spreadsheet errors that cost money@89|Clinic: the sum that won't add up"),
        T("Spreadsheet models",
          idea="profit forecasts|expense sheets|sales reports|interest tables|pension plans|stock sheets|loan calculators|budgets|sales forecasts|price lists|timesheets|depreciation|"
               "break-even charts|cash flow|payroll sheets",
          task="modelling a loan|projecting sales|planning a budget|costing a job|tracking expenses",
          titles="A household budget|Forecasting sales|A loan table in ten minutes|"
                 "A model for the corner shop|Letters: my mortgage model|The car costs sheet|"
                 "What-if for a small farm"),
        T("Database design",
          idea="record layouts|memo fields|primary keys|linked tables|field lengths|sort orders|database design|indexes|relational databases|report writers|data entry screens|"
               "database queries|key fields|normal forms@87|field types|validation",
          task="choosing key fields|splitting tables|designing a database|designing reports|planning fields",
          titles="Designing a mailing list|One table or two?|Queries made easy|"
                 "Letters: the duplicate records|A record card on screen|Fields for every occasion"),
        T("Database applications",
          idea="invoicing systems|membership lists|contact lists|video libraries|asset registers|parts lists|mailing lists|stock control|club membership|library catalogues|order processing|"
               "address books|customer records|appointment books",
          task="tracking orders|keeping a diary|running a club|keeping stock records|cataloguing books",
          titles="A stock system in a weekend|Records for the club|The video shop database|"
                 "A database for the surgery|Letters: cataloguing stamps|The church roll"),
        T("Moving data",
          idea="file conversion|DIF files|SYLK files|ASCII files|export formats|data import|file formats|comma-separated files|mail merge|data exchange|"
               "fixed-width files|text files",
          task="moving a database|sharing data|converting old files|importing text|exporting reports",
          titles="From spreadsheet to database|Mail merge without tears|"
                 "Getting data off the old machine|Letters: the lost decimal point"),
        T("Statistics and charts",
          idea="bar charts|line graphs|scatter plots|median values|percentages|correlation|statistics|charts|regression|averages|graph types|survey analysis|"
               "standard deviation|pie charts|moving averages",
          task="plotting trends|averaging figures|drawing a chart|analysing a survey",
          titles="Charts that tell the truth|Averages and their tricks|"
                 "Letters: lies and statistics|The chart nobody read|A survey in a spreadsheet"),
        T("Spreadsheet functions",
          idea="the LOOKUP function|the SUM function|string functions|nested IFs|the ROUND function|financial functions|text functions|logical functions|"
               "rounding|lookup functions|statistical functions|error values",
          task="building a formula|checking formulas|nesting functions|rounding money|counting entries",
          titles="Ten functions you never use|Rounding errors that cost pennies|"
                 "Letters: the missing penny"),
        T("Database programming",
          buy="database compilers@87",
          idea="input masks|menu programs|error trapping|index files|program files|database languages|programmed menus|record locking@88|indexed files|"
               "query languages@88|procedures|data dictionaries",
          task="writing a report program|testing a database program|writing a data entry program|adding a menu|checking input",
          titles="A menu for the database|Programs that check what you type|"
                 "Letters: the slow index"),
        T("Reports and labels",
          idea="label sizes|column reports|report totals|form letters|page layouts|envelopes|report layouts|mailing labels|totals and subtotals|page headers|report grouping",
          task="adding totals|sorting a report|designing a report|printing on forms",
          titles="Labels three across|A report the boss can read|Letters: labels that creep"),
        T("Business models",
          idea="profit margins|overheads|cash forecasts|break-even points|sales targets|discounts|cash budgets|pricing models|staff rotas|job costing|stock valuation|"
               "commission sheets|VAT sheets",
          task="pricing a job|planning a budget year|costing a product|planning staff hours",
          titles="A pricing model for a bakery|The rota that saved Mondays|"
                 "Letters: the VAT sheet"),
    ]),
]

REVIEW_SECTION_INDEX = 2  # its hand-written titles and products name invented programs

# Series that ran over several issues: topic heading, title, parts, first
# issue, author.
SERIES = [
    ("Hard disks", "Building a disk toolkit", 3, "4/87", "M. Strand"),
    ("Memory", "Memory map of the PC", 4, "2/86", "R. Haldane"),
    ("Processors and upgrades", "Inside the 80386", 4, "9/87", "T. Wennberg"),
    ("Printers", "Printer codes", 3, "5/89", "D. Fairweather"),
    ("C", "C from the ground up", 6, "1/86", "J. Lindqvist"),
    ("C", "A text editor in C", 4, "3/89", "K. Brandt"),
    ("Pascal", "Pascal workshop", 5, "6/87", "A. Ferreira"),
    ("Assembly language", "Assembler from scratch", 6, "10/85", "P. Nakamura"),
    ("Algorithms and techniques", "Sorting out sorting", 3, "2/88", "S. Okafor"),
    ("Programming the screen and keyboard", "A windowing library", 4, "8/89", "L. Marchetti"),
    ("Word processors", "The Wordex notebook", 3, "7/88", "M. Osterholt"),
    ("Group tests", "The great compiler test", 3, "10/88", LAB_AUTHOR),
    ("Batch files", "Batch file masterclass", 4, "1/88", "C. Varga"),
    ("Configuration", "Mastering CONFIG.SYS", 3, "3/90", "M. Strand"),
    ("Local networks", "Networking the office", 5, "4/89", "T. Wennberg"),
    ("Bulletin boards and online services", "Build a bulletin board", 4, "9/88", "R. Haldane"),
    ("Spreadsheet techniques", "Macro masterclass", 4, "5/88", "A. Ferreira"),
    ("Database design", "Designing a database", 3, "11/86", "C. Varga"),
]

# Pellune: shows and the reports written about them. Each show: its name,
# the short name that report titles use, and the months it is held in (a
# show keeps to its time of the year).
SHOWS = {
    "spring": [("Brenmark Computer Fair", "Brenmark", [4]), ("Northgate Spring Show", "Northgate", [3]),
               ("Office Tech Spring", "Office Tech", [5]), ("Harbourside PC Expo", "Harbourside", [3, 4]),
               ("Micro Trade Days", "Micro Trade Days", [5]), ("Kelbourne Software Show", "Kelbourne", [4])],
    "summer": [("Summer Micro Show", "Summer Micro", [7]), ("Westfield PC Fair", "Westfield", [6]),
               ("Lakeside Computer Days", "Lakeside", [8]), ("Business Systems Summer", "Business Systems", [6, 7]),
               ("Portmere Electronics Fair", "Portmere", [8])],
    "autumn": [("Autumn Computer Fair", "Autumn Fair", [10]), ("Gransby PC Show", "Gransby", [9]),
               ("Software Autumn", "Software Autumn", [11]), ("Midland Micro Expo", "Midland", [10]),
               ("Olverton Office Fair", "Olverton", [9]), ("Dunmore Trade Show", "Dunmore", [11]),
               ("PC Users' Show", "PC Users' Show", [9, 10])],
    "winter": [("Winter Systems Show", "Winter Systems", [1, 2]), ("Year-End PC Fair", "Year-End Fair", [12]),
               ("Eastmarch Computer Days", "Eastmarch", [2]), ("Christmas Games Fair", "Games Fair", [12]),
               ("Stellan Office Expo", "Stellan", [1])],
    "abroad": [("Tellenburg Office Fair", "Tellenburg", [3]), ("Valdano Informatica", "Valdano", [10]),
               ("Nordvik Data Show", "Nordvik", [2]), ("Pacific PC Expo", "Pacific Expo", [11]),
               ("Marrenfeld Systems Fair", "Marrenfeld", [6]), ("Castellan Computer Week", "Castellan", [9]),
               ("Ostrava Software Days", "Ostrava", [5]), ("Lumi\u00e8re Micro Salon", "Lumi\u00e8re", [12])],
    "special": [("Schools Computer Day", "Schools Day", [3, 10]), ("Programmers' Conference", "Conference", [5, 11]),
                ("Printer and Paper Fair", "Paper Fair", [4]), ("Networking Forum", "Networking Forum", [9]),
                ("Laptop Show", "Laptop Show", [6]), ("Music and MIDI Day", "MIDI Day", [2, 8]),
                ("Graphics Forum", "Graphics Forum", [10]), ("Shareware Weekend", "Shareware Weekend", [1, 7])],
}

# What the general shows are reported for ("@88": not before 1988).
SHOW_REPORT_SUBJECTS = [
    "portables@86", "laser printers", "VGA cards@87", "386 machines@86", "networking",
    "word processors", "spreadsheets", "databases", "modems", "fax cards@88", "desktop publishing@86",
    "hard disks", "tape backup", "scanners@87", "CAD software", "games", "education software",
    "accounts packages", "monitors", "memory boards", "keyboards and mice", "utilities",
    "programming tools", "compilers", "business graphics", "mainframe links",
    "laptops@87", "colour printers", "shareware@86", "file servers@87", "clones",
    "EGA cards", "multisync monitors@87", "notebook PCs@89", "486 machines@89", "CD-ROM@88",
]

# The special events have subjects of their own.
SPECIAL_SUBJECTS = {
    "Schools Computer Day": "education software|typing tutors|classroom networks@88|maths programs|"
                            "school budgets|Logo|school printers|computer clubs",
    "Programmers' Conference": "compilers|debuggers|C++@89|object design@88|Pascal|assemblers|"
                               "editors|version control|programming tools",
    "Printer and Paper Fair": "laser printers|ink-jet printers@88|paper stocks|toner@86|ribbons|"
                              "colour printers|label printers|printer sharers",
    "Networking Forum": "networking|file servers@87|network cards|cabling|electronic mail|"
                        "network security|print servers|mainframe links",
    "Laptop Show": "laptops@87|notebook PCs@89|batteries|portable printers|LCD screens|"
                   "pocket modems@89|docking stations@89|carrying cases",
    "Music and MIDI Day": "MIDI and music|sequencers|sound cards@88|music notation|synthesisers|"
                          "drum machines|MIDI cables|sampling@88",
    "Graphics Forum": "business graphics|CAD software|paint programs|VGA cards@87|plotters|"
                      "scanners@87|slide makers|colour printers",
    "Shareware Weekend": "shareware@86|utilities|games|bulletin boards|disk libraries|"
                         "registration fees|small authors|public domain",
}

SHOW_PATTERNS = [
    "Show report: {s}", "First impressions: {s}", "{s} on the stands", "Best of show: {s}",
    "What's new in {s}", "{s}: the crowds' choice", "Prices of {s}", "{s} to watch",
    "Late news: {s}", "Round the stands: {s}", "Small firms show {s}",
    "Hands on: {s}", "{s}: promises and prototypes", "The makers of {s}", "Seen at the show: {s}",
    "{s}: the big names", "{s}: cheaper and faster", "{s}: no surprises", "Notes on {s}",
    "The year's {s}", "Who showed {s}?", "Around the halls: {s}",
    "Bargain {s}", "{s}: what's missing", "Trends: {s}",
    "{s} at a glance", "{s}: the newcomers", "A quick tour of {s}", "{s} in the spotlight",
    "{s}: talk of the show", "The best of {s}", "{s} in brief", "New at the show: {s}",
    "{s}: names to remember", "Busy stands: {s}", "{s} for the small office", "{s}: what we saw",
]

# The items of a show's report that every show has; {show} is its short
# name and year ("Brenmark '87").
SHOW_FIXED = [
    "{show} in pictures", "{show}: day one", "{show}: seminar notes", "{show}: the floor plan",
    "{show}: visitors' survey", "The organisers of {show}", "{show}: prize winners",
    "{show}: our stand", "{show} diary", "Overheard at {show}", "{show}: the awards",
    "Editor's notes: {show}", "{show}: the last day", "Getting to {show}", "{show}: the seminars",
]

# Hand-written report titles for any general show; "@88" as above.
SHOW_TITLES = [
    "Queues for the new laptops@87", "Why the big names stayed away", "Three modems at 2400 baud@86",
    "Clones by the dozen", "Is the PC growing up?", "A quiet year for printers",
    "The stand everyone talked about", "Prices fall, crowds grow", "Big screens, small prices@89",
    "Who will buy a 386?@87", "Software in a shoebox", "Games in the back hall",
    "Wet feet and warm disks", "A show for the trade only", "The 32 MB limit goes@87",
    "DOS 4 at every stand@88", "Too many clones?", "One hall, twenty printers",
    "The mouse takes over@88", "Fax comes to the desktop@88", "Laptops that weigh less@89",
    "Scanners for the small office@88", "Networks for ten PCs@89", "The first 486 boxes@89",
    "What the buyers asked", "The press day", "Spies on the stands", "The exhibitor's view",
    "Vapourware of the year", "Lost in the car park", "Cheap disks, dear drives",
    "The talk of the show", "Sound for the PC@89", "Ten things we liked", "Hard disks get smaller@88",
    "Colour at last@88", "A record crowd", "The stand that closed early",
    "Five hundred stands, one idea", "Where were the printers?", "A fair for the dealers",
    "The portable that wasn't@87", "Small is beautiful", "Slow disks, fast talk",
    "The queue for the free bags", "Rain, mud and modems", "More clones than ever",
    "A taste of things to come", "Nothing new under the lights", "The year of the mouse@88",
    "Everybody wants a laser", "Software by the pound", "The last of the home computers",
    "Demonstrations that failed", "The stand with the robot", "Price war in hall two",
    "What the dealers want", "A day with the exhibitors", "Half the size, twice the price",
    "Networks without tears@88", "Upgrades everywhere@87", "The show that grew up",
    "Too hot in the main hall", "Not a games machine in sight", "Is there a 486 in the house?@89",
    "The quiet revolution", "Cheaper by the dozen", "Where the money went",
    "A new kind of visitor", "The empty stand", "Coffee, queues and clones",
]
