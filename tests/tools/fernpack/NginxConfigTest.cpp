/*
 * Checks the text of the generated nginx configuration by looking for single directives, without
 * running nginx. One test covers accepted settings with and without a resource path, the other the
 * values that must be refused.
 */
#include "NginxConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fern::tools {
namespace {

TEST(NginxConfig, PublishesTheServerFolderAtTheGivenAddressAndPath) {
    std::string error;
    // The root is given without a closing slash, and the directives are expected to have one.
    auto text = nginxConfig({"127.0.0.1:8090", "/srv/game/server", "res_v1.2/"}, &error);
    ASSERT_TRUE(text) << error;
    for (const char* line : {"listen 127.0.0.1:8090;", "root \"/srv/game/server/\";", "disable_symlinks on;",
                             "location = /update {", "try_files /update.json =404;", "location = /config {",
                             "try_files /config/$arg_name.xml =404;", "location /res_v1.2/ {",
                             "alias \"/srv/game/server/\";"})
        EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;

    // With an empty resource path the assets sit directly at /assets/, so the root directive
    // suffices and no alias may appear.
    auto atRoot = nginxConfig({"[::1]:80", "/srv/game/server/", ""}, &error);
    ASSERT_TRUE(atRoot) << error;
    EXPECT_NE(atRoot->find("location /assets/ {"), std::string::npos);
    EXPECT_EQ(atRoot->find("alias"), std::string::npos);
}

TEST(NginxConfig, RefusesValuesThatWouldChangeTheConfiguration) {
    struct Case {
        NginxSite site;
        const char* inError;
    };
    // Each site has exactly one bad value, so the word expected in the error shows which check
    // refused it. "res", for example, fails only for want of a closing slash.
    std::vector<Case> cases = {
        {{"127.0.0.1:80; include /etc/x", "/srv", ""}, "listen"},
        {{"", "/srv", ""}, "listen"},
        {{"127.0.0.1:80", "relative/server", ""}, "absolute"},
        {{"127.0.0.1:80", "/srv/a\";evil", ""}, "absolute"},
        {{"127.0.0.1:80", "/srv/$host", ""}, "absolute"},
        {{"127.0.0.1:80", "/srv/a\nb", ""}, "absolute"},
        {{"127.0.0.1:80", "/srv", "../etc/"}, "resource path"},
        {{"127.0.0.1:80", "/srv", "/abs/"}, "resource path"},
        {{"127.0.0.1:80", "/srv", "res"}, "resource path"},
        {{"127.0.0.1:80", "/srv", "a b/"}, "resource path"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(nginxConfig(c.site, &error)) << c.site.listen << " " << c.site.root << " " << c.site.resPath;
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace fern::tools
