package ui.frmwork.plaz.browser;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import ui.frmwork.plaz.browser.Snapshot.Category;
import ui.frmwork.plaz.browser.Snapshot.Item;
import ui.frmwork.plaz.browser.Snapshot.Key;
import ui.frmwork.plaz.browser.Snapshot.Standing;
import ui.frmwork.plaz.browser.Snapshot.State;

/** What the browser decides without its window. */
class BrowserPartsTest {
    /** Catches: a window's file that is damaged and is believed, or keeps the window from opening. */
    @Test
    void survivesBadState(@TempDir Path directory) throws Exception {
        Files.writeString(directory.resolve(WindowState.FILE_NAME), "window=1,2,x\nleft=\\u12\ntext=100000\n");
        WindowState damaged = new WindowState(directory);
        assertEquals(new Rectangle(5, 6, 700, 500), damaged.bounds(new Rectangle(5, 6, 700, 500)));
        assertTrue(damaged.number("text", 60, 250).isEmpty());
    }

    /** Catches: a window where no screen shows it any more, and one that is moved without need. */
    @ParameterizedTest
    @CsvSource({"1500, 20, 600, 500, true", "3000, 0, 900, 700, false", "0, -700, 900, 700, false",
            "10, 10, 1, 1, false", "1350, 850, 900, 900, false"})
    void
    findsLostWindows(int x, int y, int width, int height, boolean stays) {
        List<Rectangle> screens = List.of(new Rectangle(0, 0, 1400, 900), new Rectangle(1400, 0, 1000, 800));
        Rectangle kept = new Rectangle(x, y, width, height);
        Rectangle place = WindowState.onScreen(kept, screens);
        assertTrue(stays ? place.equals(kept) : screens.get(0).contains(place), place::toString);
    }

    /**
       Catches: words that are not all looked for, or in one letter case; categories without those below; a state that
        is not told apart.
     */
    @ParameterizedTest
    @CsvSource({"'', '', '', false, false, aurora kit <html>", "'', '', ' GROSSE prozESSor ', false, false, aurora",
            "'', '', writes report, false, false, kit", "'', '', maker, false, false, aurora kit <html>",
            "scripts, '', '', false, false, kit <html>", "boards, kits, '', false, false, aurora",
            "'', '', '', true, false, aurora kit", "'', '', '', false, true, aurora",
            "scripts, '', '', true, true, ''"})
    void
    filters(String store, String category, String search, boolean installed, boolean outdated, String shown) {
        Scope all = Scope.of(store);
        Category starter = new Category("starter", "", List.of());
        Scope scope = category.isEmpty() ? all : all.below(new Category(category, "", List.of(starter)));
        Stream<Item> items = Stream.of(
                item("boards", "aurora", State.OUTDATED, "Große ANZEIGE", List.of("starter"), List.of("Prozessor")),
                item("scripts", "kit", State.INSTALLED, "writes a report", List.of("text"), List.of()),
                item("scripts", "<html>", State.NONE, "writes pins", List.of(), List.of()));
        assertEquals(shown,
                String.join(" ",
                        items.filter(ItemFilter.of(scope, search, installed, outdated))
                                .map(item -> item.key().name())
                                .toList()));
    }

    /** Catches: revisions in the order of letters. */
    @Test
    void ordersRevisions() {
        List<String> ordered = List.of("", "0.9", "1.0", "1.0a", "1.9", "1.10", "10.0", "b");
        assertEquals(ordered, ordered.stream().sorted(Comparator.reverseOrder()).sorted(Revisions.ORDER).toList());
    }

    /** Catches: an older revision that is named in the place of the newest one of those that are installed. */
    @Test
    void namesWhatIsInstalled() {
        Standing standing = new Standing(State.OUTDATED, List.of("1.10", "1.9"), false, true, false, List.of());
        Item item = new Item(new Key("boards", "aurora"), "", "", "2.0", standing, "", "", "", "", List.of(), List.of(),
                List.of(), List.of());
        assertEquals("outdated (1.10, 1.9), held", item.stateText());
        assertTrue(item.isKeptBack());
    }

    /** Catches: states that are cut off once something is installed. */
    @Test
    void hasRoomForStates() {
        ItemTable table = new ItemTable(new LogoCache());
        table.show(List.of(item("boards", "aurora", State.NONE, "", List.of(), List.of())));
        table.fitColumns();
        int room = table.getColumn("State").getPreferredWidth();
        assertTrue(room > table.getFontMetrics(table.getFont()).stringWidth("needed by others (1.0)"), () -> "" + room);
    }

    /** Catches: an address that could start a program. */
    @ParameterizedTest
    @CsvSource({"file:///etc/passwd, false", "javascript:alert(1), false", "https:, false", "'', false", "x y, false",
            "ftp://a/b, false", "HTTPS://example.org/a?b, true"})
    void
    opensOnlyTheWeb(String address, boolean opens) {
        assertEquals(opens, WebLink.of(address).isPresent());
    }

    /** Catches: a password among the messages, or a text that shows its words in another order. */
    @Test
    void hidesPasswordsAndControls() {
        assertEquals("at http://***@host:1 for\nboards::a@1.0?",
                Message.info("at http://me:secret@host:1 for\nboards::a@1.0\u202e").text());
    }

    /** Catches: a picture from outside of the store's directory, too large, or of a format that cannot be drawn. */
    @Test
    void readsOnlyTheStoresPictures(@TempDir Path directory) throws Exception {
        Path store = Files.createDirectory(directory.resolve("store"));
        Path outside = directory.resolve("logo.png");
        var image = new BufferedImage(4, 2, BufferedImage.TYPE_INT_RGB);
        ImageIO.write(image, "png", outside.toFile());
        Path inside = Files.copy(outside, store.resolve("logo.png"));
        Path large = Files.write(store.resolve("large.png"), Arrays.copyOf(Files.readAllBytes(inside), 2 << 20));
        Path link = Files.createSymbolicLink(store.resolve("link.png"), outside);
        Path drawing = Files.writeString(store.resolve("logo.svg"), "<svg/>");
        assertEquals(4, Logo.read(store.toString(), inside.toString(), 8).orElseThrow().getWidth());
        for (String bad : List.of(outside.toString(), link.toString(), large.toString(), drawing.toString(), "",
                     "https://example.org/logo.png", store + "/../logo.png", "\0"))
            assertTrue(Logo.read(store.toString(), bad, 8).isEmpty(), bad);
    }

    /** Catches: a drawing that leads elsewhere, runs something, or has no end, given to what draws. */
    @ParameterizedTest
    @CsvSource(delimiter = '|',
            value = {"<rect fill='url(#a)'/>|true", "<x:image x:href='file:///etc/passwd'/>|false",
                    "<rect style='fill:URL( http://127.0.0.1/)'/>|false", "<script/>|false", "<use x:href='#a'/>|false",
                    "<linearGradient id='b' x:href='#b'/>|false", "<stop id='a'/><g id='a'/>|false",
                    "<path stroke-dasharray='.001'/>|false", "<g onload='x'/>|false", "<g>|false", "&e;|false"})
    void
    drawsOnlyHarmlessDrawings(String content, boolean isHarmless) {
        String drawing = "<svg xmlns:x='http://www.w3.org/1999/xlink'>" + content + "</svg>";
        assertEquals(isHarmless, Drawing.isHarmless(drawing));
        assertFalse(Drawing.isHarmless("<!DOCTYPE svg [<!ENTITY e 'x'>]>" + drawing));
    }

    /**
     * Catches: a message whose entry leads nowhere, or to more than its section; marks of the source that are shown.
     */
    @Test
    void explainsMessages() {
        List<String> section = Guides.explain("17-2260");
        assertEquals("## A certificate that is not trusted", section.get(0));
        assertEquals(1, section.stream().filter(line -> line.startsWith("#")).count());
        assertTrue(Guides.explain("17-1573").isEmpty() && Guides.explain("").isEmpty());
        String number = "";
        for (String line : Guides.read("messages.md")) {
            if (line.startsWith("## ")) number = line.substring(3);
            if (line.startsWith("See [")) assertFalse(Guides.explain(number).isEmpty(), number);
        }
        GuideText text = new GuideText();
        text.addMarkdown(
                List.of("## A", "", "- one **two**", "  [three](four.md)", "", "| k | *v* |", "|---|---|", "    * c"));
        assertEquals("A\n• one two three\n\nk – v\n    * c\n", text.getText());
    }

    private static Item item(String store, String name, State state, String description, List<String> categories,
            List<String> keywords) {
        return new Item(new Key(store, name), "", description, "1.0",
                new Standing(state, List.of(), false, false, false, List.of()), "Maker", "", "", "", categories,
                keywords, List.of(), List.of());
    }
}
