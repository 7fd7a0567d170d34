package ui.frmwork.plaz.browser;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.io.PrintWriter;
import java.io.StringWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.spi.ToolProvider;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import ui.frmwork.plaz.browser.Snapshot.Category;
import ui.frmwork.plaz.browser.Snapshot.Item;
import ui.frmwork.plaz.browser.Snapshot.Key;
import ui.frmwork.plaz.browser.Snapshot.State;

/** What the browser decides without its window. */
@Tag("first")
class BrowserPartsTest {
    /** Catches: a window's file that is damaged, and a place that no screen shows any more. */
    @Test
    void survivesBadState(@TempDir Path directory) throws Exception {
        Files.writeString(directory.resolve(WindowState.FILE_NAME), "window=1,2,x\nleft=\\u12\ntext=100000\n");
        WindowState damaged = new WindowState(directory);
        assertEquals(new Rectangle(5, 6, 700, 500), damaged.bounds(new Rectangle(5, 6, 700, 500)));
        assertTrue(damaged.number("text", 60, 250).isEmpty());
        List<Rectangle> screens = List.of(new Rectangle(0, 0, 1400, 900), new Rectangle(1400, 0, 1000, 800));
        Rectangle good = new Rectangle(1500, 20, 600, 500);
        assertEquals(good, WindowState.onScreen(good, screens));
        for (Rectangle lost : List.of(new Rectangle(3000, 0, 900, 700), new Rectangle(0, -700, 900, 700),
                new Rectangle(10, 10, 1, 1), new Rectangle(1350, 850, 900, 900)))
            assertTrue(screens.get(0).contains(WindowState.onScreen(lost, screens)), lost::toString);
    }

    /** Catches: words that are not all looked for, or in one letter case; categories without those below; a state that
        is not told apart; revisions in the order of letters; addresses that could start a program; passwords. */
    @Test
    void decidesWithoutWindow() {
        Item board =
                item("boards", "aurora", State.OUTDATED, "Große ANZEIGE", List.of("starter"), List.of("Prozessor"));
        Item script = item("scripts", "kit", State.INSTALLED, "writes a report", List.of("text"), List.of());
        Item other = item("scripts", "<html>", State.NONE, "writes pins", List.of(), List.of());
        Category starter = new Category("starter", "", List.of());
        Scope kits = Scope.of("boards").below(new Category("kits", "", List.of(starter)));
        Object[][] cases = {
            {Scope.ALL, "", false, false, "aurora kit <html>"},
            {Scope.ALL, " GROSSE prozESSor ", false, false, "aurora"},
            {Scope.ALL, "writes report", false, false, "kit"}, {Scope.ALL, "maker", false, false, "aurora kit <html>"},
            {Scope.of("scripts"), "", false, false, "kit <html>"}, {kits, "", false, false, "aurora"},
            {Scope.ALL, "", true, false, "aurora kit"}, {Scope.ALL, "", false, true, "aurora"},
            {Scope.of("scripts"), "", true, true, ""}};
        for (Object[] each : cases) {
            ItemFilter filter = ItemFilter.of((Scope) each[0], (String) each[1], (Boolean) each[2], (Boolean) each[3]);
            assertEquals(each[4], String.join(" ", Stream.of(board, script, other).filter(filter)
                    .map(item -> item.key().name()).toList()), () -> Arrays.toString(each));
        }
        List<String> ordered = List.of("", "0.9", "1.0", "1.0a", "1.9", "1.10", "10.0", "b");
        assertEquals(ordered, ordered.stream().sorted(Comparator.reverseOrder()).sorted(Revisions.ORDER).toList());
        for (String bad : List.of("file:///etc/passwd", "javascript:alert(1)", "https:", "", "x y", "ftp://a/b"))
            assertTrue(WebLink.of(bad).isEmpty(), bad);
        assertTrue(WebLink.of("HTTPS://example.org/a?b").isPresent());
        assertEquals("at http://***@host:1 for boards::a@1.0",
                Message.info("at http://me:secret@host:1 for boards::a@1.0").text());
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
        assertEquals(4, Logo.read(store.toString(), inside.toString()).orElseThrow().getWidth());
        for (String bad : List.of(outside.toString(), link.toString(), large.toString(), drawing.toString(), "",
                "https://example.org/logo.png", store + "/../logo.png", "\0"))
            assertTrue(Logo.read(store.toString(), bad).isEmpty(), bad);
    }

    /** Catches: a class beside those of the hub's thread that reaches for the hub. */
    @Test
    void usesTheHubInOnePlace() {
        StringWriter report = new StringWriter();
        String jar = Stream.of(System.getProperty("java.class.path").split(":"))
                .filter(each -> each.endsWith("plaz.jar")).findFirst().orElseThrow();
        ToolProvider.findFirst("jdeps").orElseThrow().run(new PrintWriter(report), new PrintWriter(report),
                "--multi-release", "base", "-verbose:class", "-filter:none", jar);
        Set<String> users = new TreeSet<>();
        String from = "";
        for (String line : report.toString().split("\n")) {
            String first = line.strip().split("\\s+")[0];
            if (first.startsWith("ui.frmwork.plaz.browser.")) from = first.replaceAll(".*browser\\.|\\$.*", "");
            else if (first.startsWith("ui.")) from = "";
            String to = line.replaceAll(".*->\\s+(\\S+).*", "$1");
            boolean isProxy = to.matches("ui\\.frmwork\\.plaz\\.(\\w+|host\\.PlazHost\\$Listener)");
            if (line.contains("->") && isProxy && !from.isEmpty()) users.add(from);
        }
        assertEquals(Set.of("HubThread", "Operation", "SnapshotReader"), users);
    }

    private static Item item(String store, String name, State state, String description, List<String> categories,
            List<String> keywords) {
        return new Item(new Key(store, name), "", description, "1.0", state, true, "Maker", "", "", "", categories,
                keywords, List.of(), List.of());
    }
}
