// HTTPS requests check the server's certificate: a loopback server with a self-signed certificate must be
// refused, never talked to.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/io/WebRequest.h"
#include "support/TempDir.h"

namespace fern {
namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
void writeSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    // ASSERT_TRUE only leaves this helper, not the calling test, which therefore checks the
    // server's validity itself.
    ASSERT_TRUE(key);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    ASSERT_TRUE(cert);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from now for 3600 seconds, so the dates give the client no ground for refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed. This has to
    // precede the signing, because the signature covers both names.
    X509_set_issuer_name(cert.get(), name);
    ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);

    FILE* f = std::fopen(certFile.c_str(), "wb");
    ASSERT_TRUE(f);
    PEM_write_X509(f, cert.get());
    std::fclose(f);
    f = std::fopen(keyFile.c_str(), "wb");
    ASSERT_TRUE(f);
    // No cipher and no passphrase: the key is written unencrypted, so the server can load it
    // without asking.
    PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

TEST(WebRequestHttps, SelfSignedServerIsRefused) {
    test::TempDir dir;
    writeSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");

    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    // Atomic because the handler counts on a server thread while the test reads it here.
    std::atomic<int> served{0};
    server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    // Binding before the thread starts makes the port known here without any hand-over between
    // threads.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto request = WebRequest::get("https://127.0.0.1:" + std::to_string(port) + "/secret");
    request->send();
    // From here to the join the checks are EXPECT, not ASSERT: an early return would destroy a
    // joinable thread and end the process.
    EXPECT_TRUE(WebRequest::pumpUntilDone(*request, 30));
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_EQ(request->text(), "");
    // An empty text alone could also mean a discarded answer; the count shows that the handler
    // never ran.
    EXPECT_EQ(served.load(), 0) << "the request must stop at the handshake";

    // The listening thread returns only after the stop, so joining first would wait forever.
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace fern
